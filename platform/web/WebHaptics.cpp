// WebHaptics: the patterns, and the call into the page.
#include "platform/web/WebHaptics.h"

#include <array>
#include <stdexcept>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace engine {

const std::vector<int>& WebHaptics::Pattern(HapticPreset preset) {
  // A phone's motor cannot do the fine textures of a haptics engine, so the presets differ in
  // length and rhythm: ticks for selection and light impacts, a double beat for success, three
  // for failure.
  static const std::array<std::vector<int>, 9> patterns{{
      {8},                   // Selection
      {20, 60, 40},          // Success
      {30, 80, 30},          // Warning
      {40, 60, 40, 60, 40},  // Failure
      {12},                  // LightImpact
      {25},                  // MediumImpact
      {45},                  // HeavyImpact
      {18},                  // RigidImpact
      {10, 20, 10},          // SoftImpact
  }};
  const int index = static_cast<int>(preset);
  if (index < 0 || index >= static_cast<int>(patterns.size()))
    throw std::invalid_argument("haptic preset " + std::to_string(index) + " is not one of the nine presets");
  return patterns[static_cast<std::size_t>(index)];
}

void WebHaptics::Play(HapticPreset preset) {
  const std::vector<int>& pattern = Pattern(preset);
  RecordingHaptics::Play(preset);
#if defined(__EMSCRIPTEN__)
  // Silently nothing where the page may not vibrate (desktop browsers, iOS, no user gesture yet).
  // JavaScript inside: the C++ formatter would break it.
  // clang-format off
  EM_ASM(
      {
        if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
        try {
          navigator.vibrate(Array.from(HEAP32.subarray($0 >> 2, ($0 >> 2) + $1)));
        } catch (e) {
        }
      },
      pattern.data(), static_cast<int>(pattern.size()));
  // clang-format on
#else
  (void)pattern;
#endif
}

}  // namespace engine
