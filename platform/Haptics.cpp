// Haptic preset names and the recording backend used by headless runs and tests.
#include "platform/Haptics.h"

#include <stdexcept>
#include <string>

namespace engine {

// Turns presets into names and keeps a log of those played. Play appends to the log, Played
// exposes it whole, and TakeSinceLast copies the part past a cursor that only it and Clear move.
const char* HapticPresetName(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return "Selection";
    case HapticPreset::Success: return "Success";
    case HapticPreset::Warning: return "Warning";
    case HapticPreset::Failure: return "Failure";
    case HapticPreset::LightImpact: return "LightImpact";
    case HapticPreset::MediumImpact: return "MediumImpact";
    case HapticPreset::HeavyImpact: return "HeavyImpact";
    case HapticPreset::RigidImpact: return "RigidImpact";
    case HapticPreset::SoftImpact: return "SoftImpact";
  }
  // Reached by a cast integer such as 9, which the enum's int type can hold without a matching
  // enumerator.
  throw std::invalid_argument("HapticPresetName: " + std::to_string(static_cast<int>(preset)) +
                              " is not a haptic preset; use a HapticPreset member (0..8)");
}

void RecordingHaptics::Play(HapticPreset preset) {
  HapticPresetName(preset);  // rejects values outside the presets
  played.push_back(preset);
}

const std::vector<HapticPreset>& RecordingHaptics::Played() const { return played; }

std::vector<HapticPreset> RecordingHaptics::TakeSinceLast() {
  // With five presets played and taken at 3, this copies the last two.
  std::vector<HapticPreset> fresh(played.begin() + static_cast<std::ptrdiff_t>(taken), played.end());
  taken = played.size();
  return fresh;
}

void RecordingHaptics::Clear() {
  played.clear();
  // A cursor left beyond the emptied list would make the next TakeSinceLast start past its end.
  taken = 0;
}

}  // namespace engine
