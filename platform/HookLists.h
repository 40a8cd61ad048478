// HookLists: the components whose class overrides Update, FixedUpdate or LateUpdate, one list a
// hook, in the order they were added; the frame walks these instead of every component. Kept
// because most components override none of the three (colliders, renderers, texts): calling every
// component's empty hooks instead costs about 111,600 instructions more per late courier frame
// under callgrind. Destroyed components are taken out at the end of the frame, and only from the
// lists they were in. LifecycleTest checks, on a fixed-seed random scene, that the frame calls the
// hooks a walk over every component would call, in creation order.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Component;

class HookLists {
 public:
  // By the hooks its class overrides (Component's hook mask).
  void Add(Component& c);
  // `c` is being destroyed: the lists holding it are compacted at the next Compact.
  void Dying(const Component& c);
  // Takes out every destroyed component.
  void Compact();

  std::vector<Component*> update, fixed, late;

 private:
  std::uint8_t dirty = 0;  // hook bits of the lists holding destroyed components
};

}  // namespace engine
