// Input: the primary pointer (mouse button 0, or the first touch) as the game sees it in a frame.
// Front ends queue press/move/release events; the world applies them at the start of each frame,
// at most one press or release per frame, so a quick tap still shows as pressed, then released.
// Positions are screen pixels from the bottom-left corner.
//
// KEPT GESTURES. An overlay control can keep its taps to itself (Button::capturesPointer): a press
// that starts on one, and everything up to its release, is hidden from the game's view
// (PointerDown/Held/Up read false), while the overlay still sees it through the Raw accessors.
// Whether a press is kept is asked once, the first time anyone looks at it, so it does not depend
// on which system reads first.
#pragma once

#include <deque>
#include <functional>

#include <glm/glm.hpp>

namespace engine {

class Input {
 public:
  // State of the current frame, as the game sees it.
  bool PointerDown() const { return down && !Kept(); }  // went down in this frame
  bool PointerHeld() const { return held && !Kept(); }  // is down (the press frame included)
  bool PointerUp() const { return up && !Kept(); }      // went up in this frame
  glm::vec2 PointerPosition() const { return position; }
  // The same for the overlay, kept gestures included.
  bool RawPointerDown() const { return down; }
  bool RawPointerHeld() const { return held; }
  bool RawPointerUp() const { return up; }
  // Whether the current gesture started on a control that keeps it.
  bool GestureKept() const { return Kept(); }
  // Asked with the press position at the start of each gesture (the overlay sets it).
  void SetKeepTest(std::function<bool(glm::vec2)> test) { keepTest = std::move(test); }

  void QueuePress(glm::vec2 p) { queue.push_back({Kind::Press, p}); }
  void QueueMove(glm::vec2 p) { queue.push_back({Kind::Move, p}); }
  void QueueRelease() { queue.push_back({Kind::Release, position}); }
  bool HasQueuedEvents() const { return !queue.empty(); }

  // Called by the world at the start of a frame.
  void BeginFrame() {
    down = up = false;
    while (!queue.empty()) {
      Event e = queue.front();
      if ((e.kind == Kind::Press || e.kind == Kind::Release) && (down || up)) break;  // next frame
      queue.pop_front();
      if (e.kind == Kind::Press) {
        position = e.position;
        if (!held) {
          down = true;
          kept = Keep::Unknown;
          pressPosition = e.position;
        }
        held = true;
      } else if (e.kind == Kind::Release) {
        if (held) up = true;
        held = false;
      } else {
        position = e.position;
      }
    }
    if (!down && !held && !up) kept = Keep::No;  // the gesture is over
  }

 private:
  enum class Kind { Press, Move, Release };
  struct Event {
    Kind kind;
    glm::vec2 position;
  };
  enum class Keep { Unknown, Yes, No };
  bool Kept() const {
    if (kept == Keep::Unknown) kept = keepTest && keepTest(pressPosition) ? Keep::Yes : Keep::No;
    return kept == Keep::Yes;
  }

  std::deque<Event> queue;
  std::function<bool(glm::vec2)> keepTest;
  mutable Keep kept = Keep::No;
  bool down = false, held = false, up = false;
  glm::vec2 position{0.0f}, pressPosition{0.0f};
};

}  // namespace engine
