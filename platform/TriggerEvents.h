// TriggerEvents: one step's trigger events and their delivery to the components of both sides'
// objects. Every Enter goes out first, in the order added, then every Stay, then every Exit. For a
// pair (low, high) each component of low's object that is active and enabled gets the call with
// high as argument, in component order, then each such component of high's object with low. Calls
// do not travel to parent objects.
//
// Callbacks may change the scene: each call goes through World::SafeCall, so a throw ends only that
// call. Before each call both colliders must still exist (a side destroyed at once skips the rest of
// its pair's calls) and the receiving component must be active and enabled.
//
// A component whose class keeps Component's empty callback for an event (the transform, the
// colliders, a watcher that only cares about Enter) is passed over, by its class's hook bits: a
// call to an empty body leaves nothing behind. Measured with callgrind against calling every
// component: about 1,800 instructions (2.3 %) of a late courier frame, whose stays are many.
#pragma once

#include <vector>

#include "platform/Collider.h"
#include "platform/Ref.h"
#include "platform/TriggerPairCache.h"

namespace engine {

class Component;
class World;

class TriggerEvents {
 public:
  void Add(TriggerEvent kind, Collider& low, Collider& high) {
    std::vector<Event>& list = kind == TriggerEvent::Enter ? enters : kind == TriggerEvent::Stay ? stays : exits;
    Event& e = list.emplace_back();
    e.low = Ref<Collider>(&low);
    e.high = Ref<Collider>(&high);
  }
  // Delivers what was added since the last delivery, and forgets it.
  void DeliverAll(World& world);
  // Events waiting for delivery.
  std::size_t Count() const { return enters.size() + stays.size() + exits.size(); }

 private:
  struct Event {
    Ref<Collider> low, high;
  };
  // The kind is a template argument so that each event's calls pick their callback at compile time.
  template <TriggerEvent kind>
  void DeliverList(World& world, const std::vector<Event>& events);
  // Calls self's components with other; both colliders exist when it starts. Says whether it
  // made a call (after which they may not).
  template <TriggerEvent kind>
  bool Deliver(World& world, const Ref<Collider>& self, Collider& s, const Ref<Collider>& other, Collider& o);

  std::vector<Event> enters, stays, exits;
  // Scratch kept between steps so a steady scene allocates nothing.
  std::vector<Ref<Component>> receivers;
};

}  // namespace engine
