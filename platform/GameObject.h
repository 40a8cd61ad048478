// GameObject: a scene object with a name, a tag, an own active flag and a list of components,
// the first of which is its Transform. Created, cloned and destroyed only through the World.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentList.h"
#include "platform/Errors.h"
#include "platform/List.h"
#include "platform/Transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // An object and its transform are made, read and freed together, so they share one block: one
  // allocation instead of two, and the transform's pose next to the object's flags. Freed blocks
  // are kept for the next object (clones come and go all game).
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  std::string name;
  std::string tag = "Untagged";

  Transform& GetTransform() const { return *transform; }
  bool IsActiveSelf() const { return activeSelf; }
  bool IsActiveInHierarchy() const { return activeInHierarchy; }
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }
  // Templates are inert: no callbacks, invisible to lookups and triggers; clone them to use them.
  bool IsTemplate() const { return isTemplate; }
  // Whether a component of this object that is not being destroyed overrides a trigger callback
  // (OnTriggerEnter, Stay or Exit). The trigger system keeps no pair that neither side would hear.
  bool HearsTriggers() const { return triggerListeners != 0; }

  // Adds a component; on a live, active object it wakes at once (Awake, then OnEnable).
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  // The first component of class T (or derived from it), or nullptr.
  template <class T>
  T* GetComponent() const;
  // Like GetComponent, but a missing component throws SceneContentError naming the object.
  template <class T>
  T& GetComponentChecked() const;
  template <class T>
  List<T*> GetComponents() const;
  // Depth-first over this object and its descendants; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  List<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // In the order they were added, the transform first. Read-only: components come and go only
  // through AddComponent and the World's Destroy calls.
  const ComponentList& Components() const { return components; }
  // The object's place in the world's creation order, which lookups walk: the number changes as
  // destroyed objects are freed, the order of the live ones never does.
  std::size_t CreationRank() const { return worldIndex; }

  // Child shortcuts: child scene objects by index and by name/path.
  GameObject& Child(int index) const;
  GameObject& Child(std::string_view path) const;
  GameObject* FindChild(std::string_view path) const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject() { isGameObject = true; }
  // Builds this object's own transform in its block (see operator new). The object owns it: the
  // destructor ends it in place, and the component list only lists it.
  void AttachOwnTransform();
  void AttachComponent(std::unique_ptr<Component> c, ClassKey key, std::uint8_t hookMask,
                       Component* (*cloner)(const Component&));
  void RefreshActiveInHierarchy(bool parentActive);
  // The message of a missing checked component, out of line: scripts ask every frame, and the
  // string building would otherwise make each ask save and restore registers.
  [[noreturn, gnu::noinline, gnu::cold]] void ThrowMissingComponent(const std::type_info& type) const;

  ComponentList components;
  // The last two GetComponent answers, by looked-up class. Scripts ask the same objects for the
  // same components every frame (a motor's follower and its record). Components are only ever
  // appended, so a remembered first match stays the first while it lives; the memory of one is
  // freed only where ForgetLookups() runs.
  mutable ClassKey lookupKey[2] = {nullptr, nullptr};
  mutable Component* lookupFound[2] = {nullptr, nullptr};
  mutable std::uint8_t lookupNext = 0;
  void ForgetLookups() const {
    lookupKey[0] = lookupKey[1] = nullptr;
    lookupFound[0] = lookupFound[1] = nullptr;
  }
  Transform* transform = nullptr;  // in this object's block, owned by it
  // Components counted by HearsTriggers: one more on attach, one less once being destroyed.
  std::uint32_t triggerListeners = 0;
  bool activeSelf = true;
  bool activeInHierarchy = true;
  bool isTemplate = false;
  bool keepOnLoad = false;
  std::size_t worldIndex = 0;
};

}  // namespace engine
