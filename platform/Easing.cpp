// The classic Penner easing equations. The ends are pinned to exactly 0 and 1 because several
// formulas (Expo, Back, Elastic) only come close there in float arithmetic.
#include "platform/Easing.h"

#include <cmath>
#include <cstddef>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;               // about 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
constexpr float kBounceScale = 7.5625f;
constexpr float kBounceSpan = 2.75f;

template <typename Curve>
float Pinned(float t, Curve curve) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    return curve(t);
}

float OutBounceRaw(float t) {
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

struct NamedEase {
    Ease ease;
    const char* name;
};

constexpr NamedEase kNames[] = {
    {Ease::Linear, "Linear"},       {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"}, {Ease::InQuad, "InQuad"},         {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},     {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"}, {Ease::InExpo, "InExpo"},       {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"}, {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"}, {Ease::OutBounce, "OutBounce"},   {Ease::InBounce, "InBounce"},
    {Ease::InOutBounce, "InOutBounce"}, {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"},
};

}  // namespace

float EaseLinear(float t) {
    return Pinned(t, [](float x) { return x; });
}
float EaseInSine(float t) {
    return Pinned(t, [](float x) { return 1.0f - std::cos(x * kPi / 2.0f); });
}
float EaseOutSine(float t) {
    return Pinned(t, [](float x) { return std::sin(x * kPi / 2.0f); });
}
float EaseInOutSine(float t) {
    return Pinned(t, [](float x) { return -(std::cos(kPi * x) - 1.0f) / 2.0f; });
}
float EaseInQuad(float t) {
    return Pinned(t, [](float x) { return x * x; });
}
float EaseOutQuad(float t) {
    return Pinned(t, [](float x) { return 1.0f - (1.0f - x) * (1.0f - x); });
}
float EaseInOutQuad(float t) {
    return Pinned(t, [](float x) { return x < 0.5f ? 2.0f * x * x : 1.0f - std::pow(-2.0f * x + 2.0f, 2.0f) / 2.0f; });
}
float EaseInCubic(float t) {
    return Pinned(t, [](float x) { return x * x * x; });
}
float EaseOutCubic(float t) {
    return Pinned(t, [](float x) { return 1.0f - std::pow(1.0f - x, 3.0f); });
}
float EaseInOutCubic(float t) {
    return Pinned(t, [](float x) {
        return x < 0.5f ? 4.0f * x * x * x : 1.0f - std::pow(-2.0f * x + 2.0f, 3.0f) / 2.0f;
    });
}
float EaseInQuart(float t) {
    return Pinned(t, [](float x) { return x * x * x * x; });
}
float EaseOutQuart(float t) {
    return Pinned(t, [](float x) { return 1.0f - std::pow(1.0f - x, 4.0f); });
}
float EaseInOutQuart(float t) {
    return Pinned(t, [](float x) {
        return x < 0.5f ? 8.0f * x * x * x * x : 1.0f - std::pow(-2.0f * x + 2.0f, 4.0f) / 2.0f;
    });
}
float EaseInExpo(float t) {
    return Pinned(t, [](float x) { return std::pow(2.0f, 10.0f * x - 10.0f); });
}
float EaseOutExpo(float t) {
    return Pinned(t, [](float x) { return 1.0f - std::pow(2.0f, -10.0f * x); });
}
float EaseInOutExpo(float t) {
    return Pinned(t, [](float x) {
        return x < 0.5f ? std::pow(2.0f, 20.0f * x - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * x + 10.0f)) / 2.0f;
    });
}
float EaseInBack(float t) {
    return Pinned(t, [](float x) { return (kBack + 1.0f) * x * x * x - kBack * x * x; });
}
float EaseOutBack(float t) {
    return Pinned(t, [](float x) {
        const float y = x - 1.0f;
        return 1.0f + (kBack + 1.0f) * y * y * y + kBack * y * y;
    });
}
float EaseInOutBack(float t) {
    return Pinned(t, [](float x) {
        if (x < 0.5f) return (std::pow(2.0f * x, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * x - kBackInOut)) / 2.0f;
        return (std::pow(2.0f * x - 2.0f, 2.0f) * ((kBackInOut + 1.0f) * (x * 2.0f - 2.0f) + kBackInOut) + 2.0f) / 2.0f;
    });
}
float EaseOutBounce(float t) {
    return Pinned(t, OutBounceRaw);
}
float EaseInBounce(float t) {
    return Pinned(t, [](float x) { return 1.0f - OutBounceRaw(1.0f - x); });
}
float EaseInOutBounce(float t) {
    return Pinned(t, [](float x) {
        return x < 0.5f ? (1.0f - OutBounceRaw(1.0f - 2.0f * x)) / 2.0f : (1.0f + OutBounceRaw(2.0f * x - 1.0f)) / 2.0f;
    });
}
float EaseInElastic(float t) {
    return Pinned(t, [](float x) {
        return -std::pow(2.0f, 10.0f * x - 10.0f) * std::sin((x * 10.0f - 10.75f) * kElasticPeriod);
    });
}
float EaseOutElastic(float t) {
    return Pinned(t, [](float x) {
        return std::pow(2.0f, -10.0f * x) * std::sin((x * 10.0f - 0.75f) * kElasticPeriod) + 1.0f;
    });
}

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return EaseLinear(t);
        case Ease::InSine: return EaseInSine(t);
        case Ease::OutSine: return EaseOutSine(t);
        case Ease::InOutSine: return EaseInOutSine(t);
        case Ease::InQuad: return EaseInQuad(t);
        case Ease::OutQuad: return EaseOutQuad(t);
        case Ease::InOutQuad: return EaseInOutQuad(t);
        case Ease::InCubic: return EaseInCubic(t);
        case Ease::OutCubic: return EaseOutCubic(t);
        case Ease::InOutCubic: return EaseInOutCubic(t);
        case Ease::InQuart: return EaseInQuart(t);
        case Ease::OutQuart: return EaseOutQuart(t);
        case Ease::InOutQuart: return EaseInOutQuart(t);
        case Ease::InExpo: return EaseInExpo(t);
        case Ease::OutExpo: return EaseOutExpo(t);
        case Ease::InOutExpo: return EaseInOutExpo(t);
        case Ease::InBack: return EaseInBack(t);
        case Ease::OutBack: return EaseOutBack(t);
        case Ease::InOutBack: return EaseInOutBack(t);
        case Ease::OutBounce: return EaseOutBounce(t);
        case Ease::InBounce: return EaseInBounce(t);
        case Ease::InOutBounce: return EaseInOutBounce(t);
        case Ease::InElastic: return EaseInElastic(t);
        case Ease::OutElastic: return EaseOutElastic(t);
    }
    return EaseLinear(t);  // a value cast from bad data: behave, don't crash
}

const char* EaseName(Ease ease) {
    for (const NamedEase& entry : kNames) {
        if (entry.ease == ease) return entry.name;
    }
    return "Unknown";
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const NamedEase& entry : kNames) {
        if (name == entry.name) return entry.ease;
    }
    return std::nullopt;
}

}  // namespace engine
