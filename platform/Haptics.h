// Haptic presets and the backend that plays them. The game names a preset and forgets it; how a
// preset feels is the device backend's business. RecordingHaptics is the headless backend.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Values match the numbering of the device haptics libraries, so they pass straight through.
enum class HapticPreset : int {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8
};

// "Selection", "Success", …; throws std::invalid_argument for a value outside 0..8.
const char* HapticPresetName(HapticPreset preset);

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Play(HapticPreset preset) = 0;
};

// Keeps every preset played, in order, so tests and the runner's dumps can see the feedback given.
class RecordingHaptics : public HapticsBackend {
 public:
  // Throws std::invalid_argument for a value outside the presets rather than recording garbage.
  void Play(HapticPreset preset) override;
  const std::vector<HapticPreset>& Played() const;
  // The presets played since the previous call (all of them on the first); Played() keeps everything.
  std::vector<HapticPreset> TakeSinceLast();
  void Clear();

 private:
  std::vector<HapticPreset> played;
  std::size_t taken = 0;  // how much of `played` TakeSinceLast has already handed out
};

}  // namespace engine
