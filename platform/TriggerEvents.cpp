// TriggerEvents: queueing a step's events and calling the trigger callbacks.
#include "platform/TriggerEvents.h"

#include "platform/BoxCollider.h"
#include "platform/GameObject.h"
#include "platform/SphereCollider.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace engine {

namespace {

// The built-in components keep Component's empty trigger callbacks, so delivery passes over them
// like over any other class without an override for the event.
constexpr std::uint8_t kTriggerHooks = detail::kHookTriggerEnter | detail::kHookTriggerStay | detail::kHookTriggerExit;
static_assert((detail::HookMaskOf<Transform>() & kTriggerHooks) == 0 &&
                  (detail::HookMaskOf<BoxCollider>() & kTriggerHooks) == 0 &&
                  (detail::HookMaskOf<SphereCollider>() & kTriggerHooks) == 0,
              "a built-in component overrides a trigger callback: delivery must not pass over it");

// Whether c's class overrides the callback of `kind`.
template <TriggerEvent kind>
[[gnu::always_inline]] inline bool Receives(const Component& c) {
  constexpr std::uint8_t bit = kind == TriggerEvent::Enter  ? detail::kHookTriggerEnter
                               : kind == TriggerEvent::Stay ? detail::kHookTriggerStay
                                                            : detail::kHookTriggerExit;
  return (c.HookMask() & bit) != 0;
}

template <TriggerEvent kind>
[[gnu::always_inline]] inline void Call(World& world, Component& c, Collider& other) {
  if constexpr (kind == TriggerEvent::Enter)
    world.SafeCall("OnTriggerEnter", &c, [&] { c.OnTriggerEnter(other); });
  else if constexpr (kind == TriggerEvent::Stay)
    world.SafeCall("OnTriggerStay", &c, [&] { c.OnTriggerStay(other); });
  else
    world.SafeCall("OnTriggerExit", &c, [&] { c.OnTriggerExit(other); });
}

}  // namespace

void TriggerEvents::DeliverAll(World& world) {
  // Forgotten however the delivery ends, so no event goes out twice.
  struct Forget {
    TriggerEvents& events;
    ~Forget() {
      events.enters.clear();
      events.stays.clear();
      events.exits.clear();
    }
  } forget{*this};
  DeliverList<TriggerEvent::Enter>(world, enters);
  DeliverList<TriggerEvent::Stay>(world, stays);
  DeliverList<TriggerEvent::Exit>(world, exits);
}

template <TriggerEvent kind>
[[gnu::always_inline]] inline bool TriggerEvents::Deliver(World& world, const Ref<Collider>& self, Collider& s,
                                                          const Ref<Collider>& other, Collider& o) {
  // Until the first call nothing can have changed, so the components are read in place up to
  // there; the ones after it are held by handles, since that call may add components or destroy
  // this very object.
  const auto& components = s.GetGameObject().Components();
  auto it = components.begin();
  const auto end = components.end();
  while (it != end && !Receives<kind>(**it)) ++it;
  if (it == end) return false;
  Component* first = *it;
  receivers.clear();
  for (++it; it != end; ++it)
    if (Receives<kind>(**it)) receivers.emplace_back(*it);
  bool called = false;
  if (!first->IsBeingDestroyed() && first->IsActiveAndEnabled()) {
    Call<kind>(world, *first, o);
    called = true;
  }
  for (const Ref<Component>& r : receivers) {
    Collider* stillOther = called ? other.Get() : &o;
    if (!stillOther || (called && !self.Valid())) return called;
    Component* c = r.Get();
    if (c && !c->IsBeingDestroyed() && c->IsActiveAndEnabled()) {
      Call<kind>(world, *c, *stillOther);
      called = true;
    }
  }
  return called;
}

template <TriggerEvent kind>
void TriggerEvents::DeliverList(World& world, const std::vector<Event>& events) {
  for (const Event& e : events) {
    Collider* low = e.low.Get();
    Collider* high = e.high.Get();
    if (!low || !high) continue;
    // Only a call can take a collider away, so without one both are still there.
    if (Deliver<kind>(world, e.low, *low, e.high, *high)) {
      low = e.low.Get();
      high = e.high.Get();
      if (!low || !high) continue;
    }
    Deliver<kind>(world, e.high, *high, e.low, *low);
  }
}

}  // namespace engine
