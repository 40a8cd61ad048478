// Tests of the haptic preset names and of the recording backend headless runs use.
#include "platform/Haptics.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::HapticPreset;
using engine::RecordingHaptics;

// The vector index is the enum's number, so reordering either side fails here: 3 must read Failure
// and 8 SoftImpact.
TEST(HapticsTest, EveryPresetHasItsNameAtItsNumber) {
  const std::vector<std::string> names = {"Selection",    "Success",     "Warning",     "Failure",   "LightImpact",
                                          "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact"};
  for (int value = 0; value < static_cast<int>(names.size()); ++value)
    EXPECT_EQ(engine::HapticPresetName(static_cast<HapticPreset>(value)), names[value]);
}

TEST(HapticsTest, ValuesOutsideThePresetsAreRejected) {
  RecordingHaptics haptics;
  // The named presets run from 0 to 8, so -1 and 9 are the nearest values outside on either side.
  for (int value : {-1, 9, 1000}) {
    SCOPED_TRACE(value);
    EXPECT_THROW(engine::HapticPresetName(static_cast<HapticPreset>(value)), std::invalid_argument);
    EXPECT_THROW(haptics.Play(static_cast<HapticPreset>(value)), std::invalid_argument);
  }
  // Play has to throw before it records anything; a rejected value stored first would show up
  // here.
  EXPECT_TRUE(haptics.Played().empty());
}

TEST(HapticsTest, RecordingKeepsEveryPlayInOrderAndHandsOutOnlyTheNewOnes) {
  RecordingHaptics haptics;
  EXPECT_TRUE(haptics.TakeSinceLast().empty());

  // The same preset twice in a row is two plays: nothing is merged.
  haptics.Play(HapticPreset::Selection);
  haptics.Play(HapticPreset::Selection);
  haptics.Play(HapticPreset::Success);
  EXPECT_EQ(haptics.TakeSinceLast(),
            (std::vector<HapticPreset>{HapticPreset::Selection, HapticPreset::Selection, HapticPreset::Success}));
  // Taking moves the mark by itself, so a second take with no play in between is empty.
  EXPECT_TRUE(haptics.TakeSinceLast().empty());

  haptics.Play(HapticPreset::RigidImpact);
  EXPECT_EQ(haptics.TakeSinceLast(), (std::vector<HapticPreset>{HapticPreset::RigidImpact}));
  // Two Selection, one Success and one RigidImpact make 4.
  EXPECT_EQ(haptics.Played().size(), 4u) << "Played keeps what TakeSinceLast handed out";

  haptics.Clear();
  EXPECT_TRUE(haptics.Played().empty());
  // Clear must reset the take position along with the list: a mark left at 4 would hide this new
  // first entry.
  haptics.Play(HapticPreset::Failure);
  EXPECT_EQ(haptics.TakeSinceLast(), (std::vector<HapticPreset>{HapticPreset::Failure}));
}

}  // namespace
