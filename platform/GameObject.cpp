// GameObject: active flags, component attachment and child lookups.
#include "platform/GameObject.h"

#include "platform/World.h"

namespace engine {

GameObject::~GameObject() = default;

void GameObject::AttachComponent(Component* c, ClassKey key, std::uint8_t hookMask,
                                 Component* (*cloner)(const Component&)) {
  c->owner = this;
  c->concreteClass = key;
  c->world = &GetWorld();
  c->hookMask = hookMask;
  c->cloner = cloner;
  components.emplace_back(c);
  if (key == ClassKeyOf<Transform>()) transform = static_cast<Transform*>(c);
  c->ownerTransform = transform;
  GetWorld().OnComponentAdded(*c);
}

void GameObject::SetActive(bool value) {
  if (activeSelf == value) return;
  activeSelf = value;
  const Transform* p = transform->GetParent();
  const bool parentActive = p ? p->GetGameObject().activeInHierarchy : true;
  const bool before = activeInHierarchy;
  RefreshActiveInHierarchy(parentActive);
  if (before != activeInHierarchy) GetWorld().OnActiveChanged(*this);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy = !isTemplate && !beingDestroyed && activeSelf && parentActive;
  for (Transform* child : transform->Children()) child->GetGameObject().RefreshActiveInHierarchy(activeInHierarchy);
}

void GameObject::ThrowMissingComponent(const std::type_info& type) const {
  throw SceneContentError("\"" + name + "\" has no " + ReadableTypeName(type) + " component; the scene must give it one");
}

GameObject& GameObject::Child(int index) const { return transform->GetChild(index).GetGameObject(); }

GameObject& GameObject::Child(std::string_view path) const { return transform->FindChecked(path).GetGameObject(); }

GameObject* GameObject::FindChild(std::string_view path) const {
  Transform* t = transform->Find(path);
  return t ? &t->GetGameObject() : nullptr;
}

}  // namespace engine
