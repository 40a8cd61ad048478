// PlayerSettings: the player's sound and vibration choices, kept in the preferences store under
// keys of their own (no key of the game's progress is read or written here). Read at each use, as
// the game's other saved values are; a change is written, flushed and applied at once.
#pragma once

#include "platform/Engine.h"

namespace engine {
class Prefs;
}

class PlayerSettings {
 public:
  static constexpr const char* kSoundKey = "SettingsSound";          // int: 1 on (default), 0 off
  static constexpr const char* kVibrationKey = "SettingsVibration";  // int: 1 on (default), 0 off
  static constexpr const char* kVolumeKey = "SettingsVolume";        // float 0..1, default kDefaultVolume
  static constexpr float kDefaultVolume = 0.8f;
  static constexpr float kVolumeStep = 0.2f;

  static bool SoundOn(const engine::Prefs& prefs);
  static bool VibrationOn(const engine::Prefs& prefs);
  // Always in 0..1 (a damaged value reads as the default).
  static float Volume(const engine::Prefs& prefs);

  // Each writes its key, flushes the store and applies the choice to the world's sound at once.
  static void SetSoundOn(engine::World& world, bool on);
  static void SetVibrationOn(engine::World& world, bool on);
  static void SetVolume(engine::World& world, float volume);

  // The saved choices to the world's sound service (on/off, volume).
  static void Apply(engine::World& world);
};
