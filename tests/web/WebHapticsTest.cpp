// Haptic presets in the browser: a vibration pattern for each, and the presets still recorded.
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/web/WebHaptics.h"

namespace {

using engine::HapticPreset;
using engine::WebHaptics;

TEST(WebHapticsTest, EveryPresetHasAShortPatternOfItsOwn) {
  std::set<std::vector<int>> seen;
  // The nine presets are the values 0 to 8; the casts of 9 and -1 below probe just outside each
  // end.
  for (int i = 0; i <= 8; ++i) {
    const std::vector<int>& pattern = WebHaptics::Pattern(static_cast<HapticPreset>(i));
    ASSERT_FALSE(pattern.empty()) << i;
    // Entries alternate between vibration and pause, so an odd count such as on, off, on ends with
    // a vibration.
    ASSERT_EQ(pattern.size() % 2, 1u) << "a pattern starts and ends with a vibration: " << i;
    int total = 0;
    for (int ms : pattern) {
      EXPECT_GT(ms, 0) << i;
      // Pauses count too, so the limit is on the whole length of the pattern in milliseconds.
      total += ms;
    }
    EXPECT_LE(total, 300) << "feedback, not an alarm: " << i;
    seen.insert(pattern);
  }
  // The set drops duplicates, so nine entries mean that no two presets share a pattern.
  EXPECT_EQ(seen.size(), 9u);
  EXPECT_THROW(WebHaptics::Pattern(static_cast<HapticPreset>(9)), std::invalid_argument);
  EXPECT_THROW(WebHaptics::Pattern(static_cast<HapticPreset>(-1)), std::invalid_argument);
}

TEST(WebHapticsTest, PlayRecordsLikeTheHeadlessBackend) {
  WebHaptics haptics;
  haptics.Play(HapticPreset::RigidImpact);
  haptics.Play(HapticPreset::Selection);
  EXPECT_THROW(haptics.Play(static_cast<HapticPreset>(12)), std::invalid_argument);
  // The rejected preset must leave no trace in the record.
  EXPECT_EQ(haptics.Played(), (std::vector<HapticPreset>{HapticPreset::RigidImpact, HapticPreset::Selection}));
}

}  // namespace
