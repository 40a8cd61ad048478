// TouchPointer: a page's touch events as the engine's one pointer. The first finger down is the
// pointer until it lifts (or the touch is cancelled); fingers that join meanwhile are ignored,
// so a tap is exactly one press and one release at its spot, and a drag moves the pointer.
// Positions are already in screen pixels (the front end maps them); plain C++, so it is tested
// without a browser.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Input;

class TouchPointer {
 public:
  struct Touch {
    long id = 0;  // the browser's identifier of the finger
    glm::vec2 position{0.0f};
  };

  // touchstart, touchmove, touchend/touchcancel with the touches that changed in that event.
  void Start(const std::vector<Touch>& changed, Input& input);
  void Move(const std::vector<Touch>& changed, Input& input);
  void End(const std::vector<Touch>& changed, Input& input);
  // The page is going away mid-touch: the press ends where the finger was.
  void Cancel(Input& input);

  bool Down() const { return finger.has_value(); }

 private:
  const Touch* Ours(const std::vector<Touch>& changed) const;

  std::optional<long> finger;
  glm::vec2 last{0.0f};
};

}  // namespace engine
