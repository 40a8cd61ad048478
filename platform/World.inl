// Template parts of World, GameObject and Component. Included at the end of World.h.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
// The per-frame hooks pick the World's lists; the trigger bits let trigger delivery pass over
// components whose class keeps Component's empty callback for that event.
enum : std::uint8_t {
  kHookUpdate = 1,
  kHookFixed = 2,
  kHookLate = 4,
  kHookTriggerEnter = 8,
  kHookTriggerStay = 16,
  kHookTriggerExit = 32,
  kHookTriggers = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit,
};

// A class that does not override a hook inherits Component's, whose member pointer has
// Component's type; an override anywhere in between gives the pointer another type.
template <class T>
constexpr std::uint8_t HookMaskOf() {
  std::uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>) m |= kHookFixed;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) m |= kHookLate;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), decltype(&Component::OnTriggerEnter)>)
    m |= kHookTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), decltype(&Component::OnTriggerStay)>)
    m |= kHookTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), decltype(&Component::OnTriggerExit)>)
    m |= kHookTriggerExit;
  return m;
}

template <class T>
Component* CloneComponent(const Component& c) {
  if constexpr (std::is_copy_constructible_v<T>) {
    return new T(static_cast<const T&>(c));
  } else {
    throw std::logic_error(c.TypeName() + " cannot be cloned: give it a copy constructor");
  }
}
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from engine::Component");
  static_assert(!std::is_same_v<T, Transform>, "every object already has its Transform");
  std::unique_ptr<T> owned(new T(std::forward<Args>(args)...));
  T& c = *owned;
  AttachComponent(std::move(owned), ClassKeyOf<T>(), detail::HookMaskOf<T>(), &detail::CloneComponent<T>);
  return c;
}

template <class T>
T* GameObject::GetComponent() const {
  const ClassKey want = ClassKeyOf<T>();
  for (int m = 0; m < 2; ++m)
    if (lookupKey[m] == want) {
      if (!lookupFound[m]->IsBeingDestroyed()) return static_cast<T*>(lookupFound[m]);
      break;  // on its way out: the next match, if any, is further on
    }
  for (Component* c : components)
    if (auto* t = ComponentCast<T>(c); t && !c->IsBeingDestroyed()) {
      lookupKey[lookupNext] = want;
      lookupFound[lookupNext] = c;
      lookupNext ^= 1;
      return t;
    }
  return nullptr;
}

template <class T>
T& GameObject::GetComponentChecked() const {
  T* t = GetComponent<T>();
  if (t == nullptr) [[unlikely]]
    ThrowMissingComponent(typeid(T));
  return *t;
}

template <class T>
List<T*> GameObject::GetComponents() const {
  List<T*> out;
  for (Component* c : components)
    if (auto* t = ComponentCast<T>(c); t && !c->IsBeingDestroyed()) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy && !isTemplate) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform->Children())
    if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
List<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  List<T*> out;
  if (!includeInactive && !activeInHierarchy && !isTemplate) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform->Children())
    for (T* t : child->GetGameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return owner->GetComponent<T>();
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  // The last answer for the class, while it still qualifies (FindCache.h).
  const ClassKey key = ClassKeyOf<T>();
  if (!includeInactive) {
    Component* c = findCache.Lookup(key);
    if (c && !c->IsBeingDestroyed() && c->owner && c->owner->activeInHierarchy &&
        (c->IsEnabled() || std::is_same_v<T, Transform>))
      if (auto* t = ComponentCast<T>(c)) return t;
  }
  for (const auto& o : objects) {
    if (o->isTemplate || o->beingDestroyed) continue;
    if (!includeInactive && !o->activeInHierarchy) continue;
    for (Component* c : o->components) {
      if (auto* t = ComponentCast<T>(c)) {
        if (c->IsBeingDestroyed()) continue;
        if (!includeInactive && !c->IsEnabled() && !std::is_same_v<T, Transform>) continue;
        if (!includeInactive) findCache.Remember(key, c);
        return t;
      }
    }
  }
  return nullptr;
}

template <class T>
List<T*> World::FindObjectsOfType(bool includeInactive) const {
  List<T*> out;
  for (const auto& o : objects) {
    if (o->isTemplate || o->beingDestroyed) continue;
    if (!includeInactive && !o->activeInHierarchy) continue;
    for (Component* c : o->components)
      if (auto* t = ComponentCast<T>(c))
        if (!c->IsBeingDestroyed() && (includeInactive || c->IsEnabled())) out.push_back(t);
  }
  return out;
}

template <class T>
T& World::GetSystem() {
  if (T* found = FindSystem<T>()) return *found;
  auto sys = std::make_unique<T>();
  T& ref = *sys;
  systems.emplace_back(ClassKeyOf<T>(), std::move(sys));
  for (Phase p : T::kPhases) systemOrder.emplace_back(p, &ref);
  return ref;
}

template <class T>
T* World::FindSystem() const {
  for (const auto& [key, sys] : systems)
    if (key == ClassKeyOf<T>()) return static_cast<T*>(sys.get());
  return nullptr;
}

template <class F>
void World::SafeCall(const char* what, const Object* where, F&& fn) {
  const CallDepth inCall(callDepth);
  CallCatching(what, where, std::forward<F>(fn));
}

template <class F>
void World::CallCatching(const char* what, const Object* where, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ReportFailure(what, where, e);
  } catch (...) {
    ReportFailure(what, where, std::runtime_error("an exception not derived from std::exception"));
  }
}

}  // namespace engine
