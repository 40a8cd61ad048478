// Input: the primary pointer (mouse button 0, or the first touch) as the game sees it in a frame.
// Front ends queue press/move/release events; the world applies them at the start of each frame,
// at most one press or release per frame, so a quick tap still shows as pressed, then released.
// Positions are screen pixels from the bottom-left corner.
#pragma once

#include <deque>

#include <glm/glm.hpp>

namespace engine {

class Input {
 public:
  // State of the current frame.
  bool PointerDown() const { return down; }    // went down in this frame
  bool PointerHeld() const { return held; }    // is down (the press frame included)
  bool PointerUp() const { return up; }        // went up in this frame
  glm::vec2 PointerPosition() const { return position; }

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
        if (!held) down = true;
        held = true;
      } else if (e.kind == Kind::Release) {
        if (held) up = true;
        held = false;
      } else {
        position = e.position;
      }
    }
  }

 private:
  enum class Kind { Press, Move, Release };
  struct Event {
    Kind kind;
    glm::vec2 position;
  };
  std::deque<Event> queue;
  bool down = false, held = false, up = false;
  glm::vec2 position{0.0f};
};

}  // namespace engine
