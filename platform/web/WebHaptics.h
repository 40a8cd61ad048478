// WebHaptics: haptic presets as vibration patterns for the browser's navigator.vibrate, one
// pattern a preset. Where the browser has no vibration (or the build is not for a browser)
// Play only records, like RecordingHaptics, so dumps still show the feedback given.
#pragma once

#include <vector>

#include "platform/Haptics.h"

namespace engine {

class WebHaptics : public RecordingHaptics {
 public:
  // Milliseconds on, off, on…: what navigator.vibrate plays for the preset. Throws
  // std::invalid_argument for a value outside the presets, as RecordingHaptics does.
  static const std::vector<int>& Pattern(HapticPreset preset);

  void Play(HapticPreset preset) override;
};

}  // namespace engine
