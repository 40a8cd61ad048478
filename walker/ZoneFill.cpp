// ZoneFill: one frame of the purchase zones' fill bar.
#include "walker/ZoneFill.h"

#include "platform/MathUtil.h"

float ZoneFill::Step(float fill, float& velocity, float frameTime) {
  return engine::math::SmoothDamp(fill, 1.0f, velocity, frameTime * kSmoothShare, kMaxSpeed, frameTime);
}
