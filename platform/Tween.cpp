// Tween: the names of the kinds, as dumps show them.
#include "platform/Tween.h"

namespace engine {

// Maps each kind to a string literal, which lives as long as the program, so callers may keep the
// pointer and never free it.
const char* TweenKindName(TweenKind kind) {
  switch (kind) {
    case TweenKind::Move: return "Move";
    case TweenKind::LocalMove: return "LocalMove";
    case TweenKind::MoveY: return "MoveY";
    case TweenKind::Rotate: return "Rotate";
    case TweenKind::LocalRotate: return "LocalRotate";
    case TweenKind::Scale: return "Scale";
    case TweenKind::ScaleX: return "ScaleX";
    case TweenKind::ScaleY: return "ScaleY";
    case TweenKind::ScaleZ: return "ScaleZ";
    case TweenKind::Jump: return "Jump";
    case TweenKind::LocalJump: return "LocalJump";
    case TweenKind::Value: return "Value";
  }
  // Reached only when the value matches no enumerator, as after a cast from a bad integer.
  return "Unknown";
}

}  // namespace engine
