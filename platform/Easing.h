// Easing curves for tweens and UI motion: pure, stateless functions of t in [0, 1].
// Every curve maps 0 to 0 and 1 to 1 exactly; Back and Elastic overshoot in between.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    OutBounce, InBounce, InOutBounce,
    InElastic, OutElastic,
};

// Tweens that name no curve ease out quadratically.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

inline constexpr std::array<Ease, 24> kAllEases = {
    Ease::Linear,    Ease::InSine,    Ease::OutSine,     Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,    Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InExpo,   Ease::OutExpo,     Ease::InOutExpo,  Ease::InBack,    Ease::OutBack,
    Ease::InOutBack, Ease::OutBounce, Ease::InBounce,    Ease::InOutBounce, Ease::InElastic, Ease::OutElastic,
};

// Evaluates `ease` at t, with t clamped to [0, 1] (NaN counts as 0).
float Evaluate(Ease ease, float t);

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

}  // namespace engine
