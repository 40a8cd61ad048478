// HookLists: adding by hook mask, and the end-of-frame compaction.
#include "platform/HookLists.h"

#include "platform/Component.h"
#include "platform/World.h"

namespace engine {

// Files components into per-hook lists by mask bit, so one with several bits joins several lists.
// Dying only marks those lists, and Compact later erases from the marked ones, reading each
// pointer, so a component must outlive that call.
void HookLists::Add(Component& c) {
  if (c.hookMask & detail::kHookUpdate) update.push_back(&c);
  if (c.hookMask & detail::kHookFixed) fixed.push_back(&c);
  if (c.hookMask & detail::kHookLate) late.push_back(&c);
}

void HookLists::Dying(const Component& c) {
  // ORed in, so deaths before the next Compact add up.
  dirty |= c.hookMask & (detail::kHookUpdate | detail::kHookFixed | detail::kHookLate);
}

void HookLists::Compact() {
  const auto dead = [](const Component* c) { return c == nullptr || c->IsBeingDestroyed(); };
  if (dirty & detail::kHookUpdate) std::erase_if(update, dead);
  if (dirty & detail::kHookFixed) std::erase_if(fixed, dead);
  if (dirty & detail::kHookLate) std::erase_if(late, dead);
  dirty = 0;
}

}  // namespace engine
