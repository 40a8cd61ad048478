// The out-of-line faces of the easing curves: Evaluate, one function per curve, and the names.
// The formulas themselves are inline in Easing.h, so every entry point gives the same bits.
#include "platform/Easing.h"

namespace engine {

namespace {

// Calls the curve only for t strictly inside (0, 1) and returns the ends as literals, because some
// formulas miss them: InExpo at 0 would give 2^-10, about 0.00098, and OutExpo at 1 about 0.99902.
template <typename Curve>
float Pinned(float t, Curve curve) {
  // The test is negated because NaN fails every comparison; t <= 0.0f would let it through to the
  // curve.
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  return curve(t);
}

struct NamedEase {
  Ease ease;
  const char* name;
};

// Both name lookups scan this table. A new enumerator needs a row here as well as a case in
// Evaluate; without the row EaseName answers "Unknown" and EaseFromName cannot find it.
constexpr NamedEase kNames[] = {
    {Ease::Linear, "Linear"},           {Ease::InSine, "InSine"},       {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},     {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},     {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},   {Ease::InQuart, "InQuart"},     {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},   {Ease::InExpo, "InExpo"},       {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::OutBounce, "OutBounce"}, {Ease::InBounce, "InBounce"},
    {Ease::InOutBounce, "InOutBounce"}, {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"},
};

}  // namespace

float EaseLinear(float t) { return Pinned(t, easing::Linear); }
float EaseInSine(float t) { return Pinned(t, easing::InSine); }
float EaseOutSine(float t) { return Pinned(t, easing::OutSine); }
float EaseInOutSine(float t) { return Pinned(t, easing::InOutSine); }
float EaseInQuad(float t) { return Pinned(t, easing::InQuad); }
float EaseOutQuad(float t) { return Pinned(t, easing::OutQuad); }
// The two halves of the InOut curves meet at 0.5; here 2 * 0.25 and 1 - 1 / 2 both give 0.5.
float EaseInOutQuad(float t) { return Pinned(t, easing::InOutQuad); }
float EaseInCubic(float t) { return Pinned(t, easing::InCubic); }
float EaseOutCubic(float t) { return Pinned(t, easing::OutCubic); }
float EaseInOutCubic(float t) { return Pinned(t, easing::InOutCubic); }
float EaseInQuart(float t) { return Pinned(t, easing::InQuart); }
float EaseOutQuart(float t) { return Pinned(t, easing::OutQuart); }
float EaseInOutQuart(float t) { return Pinned(t, easing::InOutQuart); }
float EaseInExpo(float t) { return Pinned(t, easing::InExpo); }
float EaseOutExpo(float t) { return Pinned(t, easing::OutExpo); }
float EaseInOutExpo(float t) { return Pinned(t, easing::InOutExpo); }
// The pin limits t, not the result: InBack at 0.5 is about -0.088, so callers must accept values
// outside [0, 1].
float EaseInBack(float t) { return Pinned(t, easing::InBack); }
float EaseOutBack(float t) { return Pinned(t, easing::OutBack); }
float EaseInOutBack(float t) { return Pinned(t, easing::InOutBack); }
float EaseOutBounce(float t) { return Pinned(t, easing::OutBounce); }
// Mirrors OutBounce in both axes: at 0.25 it takes OutBounce(0.75) = 0.97265625 and returns
// 0.02734375.
float EaseInBounce(float t) { return Pinned(t, easing::InBounce); }
float EaseInOutBounce(float t) { return Pinned(t, easing::InOutBounce); }
// Swings to both sides of 0 with growing size; at 0.5 it is about -0.0156, and OutElastic there is
// about 1.0156.
float EaseInElastic(float t) { return Pinned(t, easing::InElastic); }
float EaseOutElastic(float t) { return Pinned(t, easing::OutElastic); }

// Each case goes through the pinned function, so t needs no check here. EvaluateUpToOne sends
// every curve except Linear and OutQuad this way.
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
  // Still clamped, so the result stays in [0, 1]. An enumerator left without a case would also end
  // up here and move linearly.
  return EaseLinear(t);  // a value cast from bad data: behave, don't crash
}

// Matches on the enum value rather than using it as an index, so the row order is free. The result
// points to a string literal and is never null or to be freed.
const char* EaseName(Ease ease) {
  for (const NamedEase& entry : kNames) {
    if (entry.ease == ease) return entry.name;
  }
  return "Unknown";
}

// Compares the whole view, so it need not be null-terminated; "outquad" and "OutQuad " both fail.
// "Unknown" has no row and gives nullopt, so that answer of EaseName does not convert back.
std::optional<Ease> EaseFromName(std::string_view name) {
  for (const NamedEase& entry : kNames) {
    if (name == entry.name) return entry.ease;
  }
  return std::nullopt;
}

}  // namespace engine
