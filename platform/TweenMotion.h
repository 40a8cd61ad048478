// TweenMotion: a running tween as the frame loop reads it, one cache line per tween, with the
// parts of each frame's arithmetic that depend only on the end values worked out once when the
// tween starts (the span of a line, the angle of an arc, the curve as a byte). It is kept because
// the tween phase moves a few hundred tweens a frame late in a courier game: a plain record of the
// whole Tween, lerped and slerped from scratch each frame (math::Slerp's acos and sin every time),
// costs about 9,600 instructions more per late frame under callgrind. TweenRest holds what only a
// tween's end, its delay and the dumps need. The results are those of the plain formulas bit for
// bit: TweenTest checks every kind, frame by frame, against the Transform setters fed with a
// plain lerp and math::Slerp. The arithmetic itself is on lanes (TweenLanes.h).
#pragma once

#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Easing.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TweenLanes.h"

namespace engine {

// TweenMotion::state. Plain: running, not a Value tween and past its delay (the frame loop's
// short path).
enum : std::uint8_t { kTweenPlain = 0, kTweenOther = 1, kTweenEnded = 2 };

// Positions and scales use `line`, the two rotation kinds `arc`; lanes are in glm's memory order
// (x, y, z, w) and the fourth lane of a position is 0, so both load as whole SSE registers.
struct alignas(64) TweenMotion {
  struct Line {
    float from[4];
    float span[4];  // to - from
    float jumpPower;
    std::int32_t numJumps;
  };
  // The part of the slerp that depends only on the two end rotations.
  struct Arc {
    float from[4];  // normalised
    float to[4];    // normalised, on the same side as `from`
    float theta;
    float sinTheta;
  };
  union {
    Line line;
    Arc arc;
  };
  ObjectId target;  // for Value: the owner's Transform
  float elapsed;    // seconds of motion so far, delay not included
  float duration;
  TweenKind kind;
  std::uint8_t ease;   // an Ease (see TweenEaseByte)
  std::uint8_t state;  // kTweenPlain, kTweenOther or kTweenEnded
  bool linear;         // Arc: so close that a normalised lerp stands in for the arc
};
static_assert(sizeof(TweenMotion) == 64, "a running tween's frame state is meant to fill one cache line");

// The rest of a running tween, kept at the same index as its TweenMotion.
struct TweenRest {
  glm::vec3 to{0.0f};
  glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float delay = 0;         // seconds still to wait before the motion starts
  std::uint32_t slot = 0;  // handle slot; 0 once ended
};

// The records of a tween that starts now (state kTweenOther until TweenReplan).
TweenMotion TweenMotionOf(const Tween& tween);
TweenRest TweenRestOf(const Tween& tween);
// An Ease in a byte: values past the last curve (cast from bad data) all become one that is just
// as unknown, so they still ease linearly and dump as "Unknown".
std::uint8_t TweenEaseByte(Ease ease);
// Works out TweenMotion::state again after the delay or the end changed.
inline void TweenReplan(TweenMotion& motion, const TweenRest& rest) {
  if (motion.state == kTweenEnded) return;
  motion.state = motion.kind != TweenKind::Value && !(rest.delay > 0.0f) ? kTweenPlain : kTweenOther;
}

// The arc of a slerp at t in [0, 1], out of line: its two sines are calls, and the frame loop is
// better off without values to keep across them.
tweenlanes::Lanes SlerpArc(const TweenMotion::Arc& arc, float t);

// math::Slerp(from, to, e) from the prepared arc: the very float operations math::Slerp does, in
// the same order (TweenMotionOf prepares the part that depends only on the end rotations).
[[gnu::always_inline]] inline glm::quat MotionSlerp(const TweenMotion& motion, float e) {
  using namespace tweenlanes;
  const float t = ClampUnit(e);
  const TweenMotion::Arc& s = motion.arc;
  // Linear only for two unit rotations a hair apart: their blend is never near zero length.
  if (motion.linear) return ToGlm(Renormalized(Scaled(Load(s.from), 1.0f - t) + Scaled(Load(s.to), t)));
  return ToGlm(SlerpArc(s, t));
}

// Each of the numJumps equal stretches of time is one hop of height jumpPower over the line.
inline glm::vec3 MotionJumpPoint(const TweenMotion& motion, float e) {
  const float progress = motion.elapsed / motion.duration;  // the raw time fraction: hops ignore the ease
  glm::vec3 p = tweenlanes::LerpFree(motion.line.from, motion.line.span, e);
  const float hops = progress * static_cast<float>(motion.line.numJumps);
  const float s = hops - std::floor(hops);
  p.y += motion.line.jumpPower * 4.0f * s * (1.0f - s);
  return p;
}

// Writes the pose at eased progress e to the tween's live target (Value tweens write nothing).
// Positions and scales are not clamped, so Back and Elastic curves overshoot them as they should.
[[gnu::always_inline]] inline void WriteMotionPose(const TweenMotion& t, Transform& tr, float e) {
  using tweenlanes::LerpFree;
  // Most tweens are moves: one compare instead of the jump table.
  if (t.kind == TweenKind::Move) {
    tr.SetPosition(LerpFree(t.line.from, t.line.span, e));
    return;
  }
  switch (t.kind) {
    case TweenKind::Move: tr.SetPosition(LerpFree(t.line.from, t.line.span, e)); break;
    case TweenKind::LocalMove: tr.SetLocalPosition(LerpFree(t.line.from, t.line.span, e)); break;
    case TweenKind::MoveY: {
      glm::vec3 p = tr.GetPosition();
      p.y = t.line.from[1] + t.line.span[1] * e;
      tr.SetPosition(p);
      break;
    }
    // Slerp clamps, so overshooting curves stop at the end rotation rather than swing past it.
    case TweenKind::Rotate: tr.SetRotation(MotionSlerp(t, e)); break;
    case TweenKind::LocalRotate: tr.SetLocalRotation(MotionSlerp(t, e)); break;
    case TweenKind::Scale: tr.SetLocalScale(LerpFree(t.line.from, t.line.span, e)); break;
    case TweenKind::ScaleX:
    case TweenKind::ScaleY:
    case TweenKind::ScaleZ: {
      const int axis = static_cast<int>(t.kind) - static_cast<int>(TweenKind::ScaleX);
      glm::vec3 s = tr.GetLocalScale();
      s[axis] = t.line.from[axis] + t.line.span[axis] * e;
      tr.SetLocalScale(s);
      break;
    }
    case TweenKind::Jump: tr.SetPosition(MotionJumpPoint(t, e)); break;
    case TweenKind::LocalJump: tr.SetLocalPosition(MotionJumpPoint(t, e)); break;
    case TweenKind::Value: break;
  }
}

// Writes the exact end value, with no easing or slerp in between.
void WriteMotionEnd(TweenKind kind, const TweenRest& rest, Transform& target);
// A Value tween's value at eased progress e.
inline float MotionValueAt(const TweenMotion& motion, float e) { return motion.line.from[0] + motion.line.span[0] * e; }

}  // namespace engine
