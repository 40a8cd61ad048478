// Easing curves for tweens and UI motion: pure, stateless functions of t in [0, 1].
// Every curve maps 0 to 0 and 1 to 1 exactly; Back and Elastic overshoot in between.
// The formulas are inline here, so Evaluate and EvaluateUpToOne share them.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  InBounce,
  InOutBounce,
  InElastic,
  OutElastic,
};

// Tweens that name no curve ease out quadratically.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

inline constexpr std::array<Ease, 24> kAllEases = {
    Ease::Linear,     Ease::InSine,    Ease::OutSine,  Ease::InOutSine,   Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,   Ease::OutCubic, Ease::InOutCubic,  Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InExpo,    Ease::OutExpo,  Ease::InOutExpo,   Ease::InBack,    Ease::OutBack,
    Ease::InOutBack,  Ease::OutBounce, Ease::InBounce, Ease::InOutBounce, Ease::InElastic, Ease::OutElastic,
};

// Evaluates `ease` at t, with t clamped to [0, 1] (NaN counts as 0).
float Evaluate(Ease ease, float t);
// Evaluate for a t known not to exceed 1 (the progress of a running tween), with the commonest
// curves inline for loops that ease many values a frame. Same results as Evaluate.
[[gnu::always_inline]] inline float EvaluateUpToOne(Ease ease, float t);

// The enumerator's name without the prefix, e.g. "OutQuad"; "Unknown" for out-of-range values.
const char* EaseName(Ease ease);

// Inverse of EaseName (exact, case-sensitive match); nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

// One function per curve; each clamps t like Evaluate.
float EaseLinear(float t);
float EaseInSine(float t);
float EaseOutSine(float t);
float EaseInOutSine(float t);
float EaseInQuad(float t);
float EaseOutQuad(float t);
float EaseInOutQuad(float t);
float EaseInCubic(float t);
float EaseOutCubic(float t);
float EaseInOutCubic(float t);
float EaseInQuart(float t);
float EaseOutQuart(float t);
float EaseInOutQuart(float t);
float EaseInExpo(float t);
float EaseOutExpo(float t);
float EaseInOutExpo(float t);
float EaseInBack(float t);
float EaseOutBack(float t);
float EaseInOutBack(float t);
float EaseOutBounce(float t);
float EaseInBounce(float t);
float EaseInOutBounce(float t);
float EaseInElastic(float t);
float EaseOutElastic(float t);

// The Penner formulas for t strictly inside (0, 1); the ends are pinned by the callers, because
// several formulas (Expo, Back, Elastic) only come close to 0 and 1 in float arithmetic. Every
// public function above is one of these behind that pin, so all of them give the same bits.
namespace easing {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kBack = 1.70158f;  // about 10% overshoot
inline constexpr float kBackInOut = kBack * 1.525f;
inline constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
inline constexpr float kBounceScale = 7.5625f;
inline constexpr float kBounceSpan = 2.75f;

inline float OutBounce(float t) {
  if (t < 1.0f / kBounceSpan) return kBounceScale * t * t;
  if (t < 2.0f / kBounceSpan) {
    t -= 1.5f / kBounceSpan;
    return kBounceScale * t * t + 0.75f;
  }
  if (t < 2.5f / kBounceSpan) {
    t -= 2.25f / kBounceSpan;
    return kBounceScale * t * t + 0.9375f;
  }
  t -= 2.625f / kBounceSpan;
  return kBounceScale * t * t + 0.984375f;
}

inline float Linear(float x) { return x; }
inline float InSine(float x) { return 1.0f - std::cos(x * kPi / 2.0f); }
inline float OutSine(float x) { return std::sin(x * kPi / 2.0f); }
inline float InOutSine(float x) { return -(std::cos(kPi * x) - 1.0f) / 2.0f; }
inline float InQuad(float x) { return x * x; }
inline float OutQuad(float x) { return 1.0f - (1.0f - x) * (1.0f - x); }
inline float InOutQuad(float x) { return x < 0.5f ? 2.0f * x * x : 1.0f - std::pow(-2.0f * x + 2.0f, 2.0f) / 2.0f; }
inline float InCubic(float x) { return x * x * x; }
inline float OutCubic(float x) { return 1.0f - std::pow(1.0f - x, 3.0f); }
inline float InOutCubic(float x) {
  return x < 0.5f ? 4.0f * x * x * x : 1.0f - std::pow(-2.0f * x + 2.0f, 3.0f) / 2.0f;
}
inline float InQuart(float x) { return x * x * x * x; }
inline float OutQuart(float x) { return 1.0f - std::pow(1.0f - x, 4.0f); }
inline float InOutQuart(float x) {
  return x < 0.5f ? 8.0f * x * x * x * x : 1.0f - std::pow(-2.0f * x + 2.0f, 4.0f) / 2.0f;
}
inline float InExpo(float x) { return std::pow(2.0f, 10.0f * x - 10.0f); }
inline float OutExpo(float x) { return 1.0f - std::pow(2.0f, -10.0f * x); }
inline float InOutExpo(float x) {
  return x < 0.5f ? std::pow(2.0f, 20.0f * x - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * x + 10.0f)) / 2.0f;
}
inline float InBack(float x) { return (kBack + 1.0f) * x * x * x - kBack * x * x; }
inline float OutBack(float x) {
  const float y = x - 1.0f;
  return 1.0f + (kBack + 1.0f) * y * y * y + kBack * y * y;
}
inline float InOutBack(float x) {
  if (x < 0.5f) return (std::pow(2.0f * x, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * x - kBackInOut)) / 2.0f;
  return (std::pow(2.0f * x - 2.0f, 2.0f) * ((kBackInOut + 1.0f) * (x * 2.0f - 2.0f) + kBackInOut) + 2.0f) / 2.0f;
}
inline float InBounce(float x) { return 1.0f - OutBounce(1.0f - x); }
inline float InOutBounce(float x) {
  return x < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * x)) / 2.0f : (1.0f + OutBounce(2.0f * x - 1.0f)) / 2.0f;
}
inline float InElastic(float x) {
  return -std::pow(2.0f, 10.0f * x - 10.0f) * std::sin((x * 10.0f - 10.75f) * kElasticPeriod);
}
inline float OutElastic(float x) {
  return std::pow(2.0f, -10.0f * x) * std::sin((x * 10.0f - 0.75f) * kElasticPeriod) + 1.0f;
}

}  // namespace easing

[[gnu::always_inline]] inline float EvaluateUpToOne(Ease ease, float t) {
  // 0 for t <= 0 and NaN, as one maxss rather than a branch. Every curve maps +0 to +0 (OutQuad
  // as 1 - 1), so the curves below need no test of their own at that end.
  const float c = t > 0.0f ? t : 0.0f;
  // Linear and OutQuad give exactly 1 at 1 by themselves, so below 1 or at it they need no pin
  // there. Nearly every tween eases with one of them; the other curves are Evaluate's.
  if (ease == Ease::Linear) return c;
  if (ease == Ease::OutQuad) return easing::OutQuad(c);
  return Evaluate(ease, c);
}

}  // namespace engine
