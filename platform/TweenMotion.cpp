// TweenMotion: a starting tween's records, with the slerp's end-only part worked out, the arc of
// the slerp and the end poses.
#include "platform/TweenMotion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace engine {

namespace {

// The same threshold as math::Slerp's.
constexpr float kSlerpLinearDot = 0.9995f;

// Written member by member so the lanes are x, y, z, w, the order Load reads; glm's quaternion
// constructor takes w first.
void StoreLanes(float* lanes, glm::quat q) {
  lanes[0] = q.x;
  lanes[1] = q.y;
  lanes[2] = q.z;
  lanes[3] = q.w;
}

// The part of math::Slerp(from, to, t) that depends only on the end rotations; MotionSlerp and
// SlerpArc do the rest. Keep the two in step with math::Slerp.
void PrepareSlerp(TweenMotion& motion, glm::quat from, glm::quat to) {
  const glm::quat a = glm::normalize(from);
  glm::quat b = glm::normalize(to);
  float cosTheta = glm::dot(a, b);
  // q and -q are the same rotation, so flipping b picks the shorter way round: a dot of -0.5
  // becomes 0.5, and theta 60 degrees instead of 120.
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  StoreLanes(motion.arc.from, a);
  StoreLanes(motion.arc.to, b);
  // Near a dot of 1 sinTheta approaches 0 and SlerpArc would divide by it. This branch also keeps
  // a dot rounded above 1 away from acos, which would return NaN.
  motion.linear = cosTheta > kSlerpLinearDot;
  motion.arc.theta = 0;
  motion.arc.sinTheta = 0;
  if (!motion.linear) {
    motion.arc.theta = std::acos(cosTheta);
    motion.arc.sinTheta = std::sin(motion.arc.theta);
  }
}

}  // namespace

std::uint8_t TweenEaseByte(Ease ease) {
  constexpr std::uint8_t kUnknownEase = 0xff;
  const auto value = static_cast<std::underlying_type_t<Ease>>(ease);
  // The range is checked before narrowing, since a wide value such as 256 would wrap to 0 and pass
  // for a known curve.
  return value >= 0 && static_cast<std::size_t>(value) < kAllEases.size() ? static_cast<std::uint8_t>(value)
                                                                          : kUnknownEase;
}

TweenMotion TweenMotionOf(const Tween& tween) {
  TweenMotion m{};
  m.target = tween.target.Id();
  m.elapsed = tween.elapsed;
  m.duration = tween.duration;
  m.kind = tween.kind;
  m.ease = TweenEaseByte(tween.ease);
  m.state = kTweenOther;
  // line and arc share a union, so the kind alone tells readers which one was written.
  if (tween.kind == TweenKind::Rotate || tween.kind == TweenKind::LocalRotate) {
    PrepareSlerp(m, tween.fromRotation, tween.toRotation);
  } else {
    const glm::vec3 span = tween.to - tween.from;
    // A jump count below 1 becomes one hop; with 0 MotionJumpPoint would never leave the line.
    m.line = {{tween.from.x, tween.from.y, tween.from.z, 0.0f},
              {span.x, span.y, span.z, 0.0f},
              tween.jumpPower,
              std::max(1, tween.numJumps)};
  }
  return m;
}

TweenRest TweenRestOf(const Tween& tween) {
  TweenRest r;
  r.to = tween.to;
  r.toRotation = tween.toRotation;
  r.delay = tween.delay;
  return r;
}

tweenlanes::Lanes SlerpArc(const TweenMotion::Arc& s, float t) {
  using namespace tweenlanes;
  // Needs a nonzero sinTheta, so call it only when linear is false. With theta at 60 degrees and t
  // = 0.5, both weights are 0.5 / 0.866, about 0.577.
  return Normalized(Scaled(Load(s.from), std::sin((1.0f - t) * s.theta) / s.sinTheta) +
                    Scaled(Load(s.to), std::sin(t * s.theta) / s.sinTheta));
}

// Uses the stored end value because from + span can miss it by a rounding error.
void WriteMotionEnd(TweenKind kind, const TweenRest& t, Transform& tr) {
  switch (kind) {
    case TweenKind::Move:
    case TweenKind::Jump: tr.SetPosition(t.to); break;
    case TweenKind::LocalMove:
    case TweenKind::LocalJump: tr.SetLocalPosition(t.to); break;
    case TweenKind::MoveY: {
      glm::vec3 p = tr.GetPosition();
      p.y = t.to.y;
      tr.SetPosition(p);
      break;
    }
    case TweenKind::Rotate: tr.SetRotation(t.toRotation); break;
    case TweenKind::LocalRotate: tr.SetLocalRotation(t.toRotation); break;
    case TweenKind::Scale: tr.SetLocalScale(t.to); break;
    case TweenKind::ScaleX:
    case TweenKind::ScaleY:
    case TweenKind::ScaleZ: {
      // Relies on ScaleX, ScaleY and ScaleZ being consecutive enumerators: ScaleZ gives 2, the z
      // component.
      const int axis = static_cast<int>(kind) - static_cast<int>(TweenKind::ScaleX);
      glm::vec3 s = tr.GetLocalScale();
      s[axis] = t.to[axis];
      tr.SetLocalScale(s);
      break;
    }
    case TweenKind::Value: break;
  }
}

}  // namespace engine
