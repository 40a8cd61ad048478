// Singleton<T>: base of the managers a scene holds exactly one of, reached through the class-wide
// Instance(). It finds the component in the running World; it never creates one and does not keep
// its object alive across scene loads.
#pragma once

#include <mutex>

#include "platform/Engine.h"

template <class T>
class Singleton : public engine::Component {
 public:
  // The scene's active component of class T (or derived from it); empty when there is none, so
  // `Instance()->Foo()` on a scene without one throws MissingObjectError like any missing object.
  // The lookup runs again on every call until it finds one, and again after that one is destroyed.
  static engine::Ref<T> Instance() {
    std::lock_guard<std::mutex> guard(_lock);
    if (!_instance.Valid() || _instance->IsBeingDestroyed()) {
      engine::World* world = engine::World::CurrentOrNull();
      _instance = world ? engine::Ref<T>(world->template FindObjectOfType<T>()) : engine::Ref<T>();
    }
    return _instance;
  }

  // Class-wide, one pair per T. Everything runs on the main thread, so the lock never waits; it
  // only keeps the lookup honest should a second thread ever ask.
  static inline std::mutex _lock;
  static inline engine::Ref<T> _instance;

 protected:
  Singleton() = default;
  Singleton(const Singleton& other) = default;
};
