// PlayerSettings: reads with defaults, writes that flush, and the hand-over to the sound service.
#include "shell/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/Audio.h"
#include "platform/Prefs.h"

namespace {

void Flush(engine::World& world) {
  // A choice the player made should survive a crash as much as progress does.
  world.prefs().Save();
}

}  // namespace

bool PlayerSettings::SoundOn(const engine::Prefs& prefs) { return prefs.GetInt(kSoundKey, 1) != 0; }

bool PlayerSettings::VibrationOn(const engine::Prefs& prefs) { return prefs.GetInt(kVibrationKey, 1) != 0; }

float PlayerSettings::Volume(const engine::Prefs& prefs) {
  const float v = prefs.GetFloat(kVolumeKey, kDefaultVolume);
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : kDefaultVolume;
}

void PlayerSettings::SetSoundOn(engine::World& world, bool on) {
  world.prefs().SetInt(kSoundKey, on ? 1 : 0);
  Apply(world);
  Flush(world);
}

void PlayerSettings::SetVibrationOn(engine::World& world, bool on) {
  world.prefs().SetInt(kVibrationKey, on ? 1 : 0);
  Flush(world);
}

void PlayerSettings::SetVolume(engine::World& world, float volume) {
  // Steps of a fifth land on exact tenths, so 0.8 - 0.2 - 0.2 ... reaches 0 and not -1e-8.
  const float rounded =
      std::round(std::clamp(std::isfinite(volume) ? volume : kDefaultVolume, 0.0f, 1.0f) * 100.0f) / 100.0f;
  world.prefs().SetFloat(kVolumeKey, rounded);
  Apply(world);
  Flush(world);
}

void PlayerSettings::Apply(engine::World& world) {
  const engine::Prefs& prefs = world.prefs();
  world.audio().SetEnabled(SoundOn(prefs));
  world.audio().SetVolume(Volume(prefs));
}
