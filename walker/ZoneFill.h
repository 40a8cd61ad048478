// ZoneFill: the fill-bar animation and the not-enough timing shared by the one-shot and the level
// purchase zones (BuyNewArea, UpgradeArea). Maths only; the zones run it in their routines.
#pragma once

class ZoneFill {
 public:
  ZoneFill() = delete;

  // How long "Canvas/NotEnough" stays up after an attempt without the money.
  static constexpr float kNotEnoughSeconds = 1.0f;
  // The spring's smoothing time is this share of the frame time, and its speed cap makes the bar
  // rise at most one frame time per frame: an empty bar fills in about a second.
  static constexpr float kSmoothShare = 0.1f;
  static constexpr float kMaxSpeed = 10.0f;

  // One frame of the bar's rise toward full: a critically damped spring with `velocity` as its
  // state (start it at 0), never past 1.
  static float Step(float fill, float& velocity, float frameTime);
};
