// Tests of the player's settings in the store: defaults, damaged values, volume steps that land on
// the ends, the hand-over to the sound service, and vibration off silencing every haptic.
#include "shell/PlayerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Audio.h"
#include "platform/Haptics.h"
#include "platform/Prefs.h"
#include "shell/HapticManager.h"
#include "shell/Vibrations.h"

namespace {

// Checks the player's sound, volume and vibration settings against the world's preference store.
// Values are written through PlayerSettings or straight into the store, then observed through
// PlayerSettings, the audio service or a recording haptics backend. The volume and sound setters
// take the whole world, since they also update its audio service.
TEST(PlayerSettingsTest, ReadsDefaultsAndMendsDamagedValues) {
  struct Case {
    const char* what;
    float stored;
    float volume;
  };
  const Case cases[] = {{"a saved volume", 0.4f, 0.4f},
                        {"above full", 7.0f, 1.0f},
                        {"below silence", -2.0f, 0.0f},
                        {"not a number", std::numeric_limits<float>::quiet_NaN(), PlayerSettings::kDefaultVolume},
                        {"infinite", std::numeric_limits<float>::infinity(), PlayerSettings::kDefaultVolume}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, so the default checks below do not see the previous case's
    // volume.
    engine::World w;
    EXPECT_TRUE(PlayerSettings::SoundOn(w.prefs()));
    EXPECT_TRUE(PlayerSettings::VibrationOn(w.prefs()));
    EXPECT_FLOAT_EQ(PlayerSettings::Volume(w.prefs()), PlayerSettings::kDefaultVolume);
    w.prefs().SetFloat(PlayerSettings::kVolumeKey, c.stored);
    EXPECT_FLOAT_EQ(PlayerSettings::Volume(w.prefs()), c.volume);
  }
}

TEST(PlayerSettingsTest, VolumeStepsReachBothEndsExactlyAndApplyAtOnce) {
  engine::World w;
  for (int i = 0; i < 6; ++i)
    PlayerSettings::SetVolume(w, PlayerSettings::Volume(w.prefs()) - PlayerSettings::kVolumeStep);
  // Compared exactly, not with a tolerance: repeated float steps can leave a small remainder, and
  // six steps down have to end at 0 itself.
  EXPECT_EQ(PlayerSettings::Volume(w.prefs()), 0.0f);
  EXPECT_EQ(w.audio().Volume(), 0.0f);
  for (int i = 0; i < 6; ++i)
    PlayerSettings::SetVolume(w, PlayerSettings::Volume(w.prefs()) + PlayerSettings::kVolumeStep);
  EXPECT_EQ(PlayerSettings::Volume(w.prefs()), 1.0f);
  PlayerSettings::SetSoundOn(w, false);
  EXPECT_FALSE(w.audio().IsEnabled());
  EXPECT_EQ(w.prefs().PendingCount(), 0u);  // each choice is flushed as it is made
}

TEST(PlayerSettingsTest, VibrationOffPlaysNoHapticByEitherRoute) {
  engine::RecordingHaptics haptics;
  engine::WorldConfig config;
  config.haptics = &haptics;
  engine::World w(config);
  HapticManager::Haptic(HapticType::Success);
  Vibrations::Light();
  // One haptic by each route while vibration is still at its default, which is on.
  EXPECT_EQ(haptics.Played().size(), 2u);
  PlayerSettings::SetVibrationOn(w, false);
  HapticManager::Haptic(HapticType::Success);
  Vibrations::Light();
  // Still 2: switching vibration off takes effect on the very next call by both routes, in the
  // same world.
  EXPECT_EQ(haptics.Played().size(), 2u);
  PlayerSettings::SetVibrationOn(w, true);
  Vibrations::Rigid();
  EXPECT_EQ(haptics.Played().size(), 3u);
}

}  // namespace
