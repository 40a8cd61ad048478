// GameObject: active flags, component attachment and child lookups.
#include "platform/GameObject.h"

#include "platform/World.h"

#include <new>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define COURIER_POISON_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COURIER_POISON_BLOCKS 1
#endif
#endif
#ifdef COURIER_POISON_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {
// The transform sits right after the object, at its own alignment.
constexpr std::size_t kTransformOffset =
    (sizeof(GameObject) + alignof(Transform) - 1) / alignof(Transform) * alignof(Transform);
constexpr std::size_t kBlockSize = kTransformOffset + sizeof(Transform);
static_assert(std::is_final_v<GameObject>, "every block holds exactly a GameObject and its Transform");
static_assert(alignof(GameObject) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ &&
              alignof(Transform) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

// Freed blocks, the newest (the one most likely still in the cache) on top. Kept apart from the
// blocks themselves, so a kept block holds nothing anyone reads. Capped, so that a scene's worth of
// objects going at once is mostly given back.
constexpr std::size_t kMaxFreeBlocks = 1024;
void* freeBlocks[kMaxFreeBlocks];
std::size_t freeCount = 0;
}  // namespace

void* GameObject::operator new(std::size_t /*size: always sizeof(GameObject), as the class is final*/) {
  if (freeCount > 0) {
    void* b = freeBlocks[--freeCount];
#ifdef COURIER_POISON_BLOCKS
    ASAN_UNPOISON_MEMORY_REGION(b, kBlockSize);
#endif
    return b;
  }
  return ::operator new(kBlockSize);
}

void GameObject::operator delete(void* block) {
  if (block == nullptr) return;
  if (freeCount == kMaxFreeBlocks) {
    ::operator delete(block);
    return;
  }
  freeBlocks[freeCount++] = block;
#ifdef COURIER_POISON_BLOCKS
  // A kept block is as dead as a freed one: any touch of it before reuse is reported.
  ASAN_POISON_MEMORY_REGION(block, kBlockSize);
#endif
}

void GameObject::AttachOwnTransform() {
  auto* t = new (reinterpret_cast<unsigned char*>(this) + kTransformOffset) Transform();
  t->owner = this;
  t->concreteClass = ClassKeyOf<Transform>();
  t->world = &GetWorld();
  t->ownerTransform = t;
  t->awoken = true;  // plumbing: it needs no wake of its own
  components.SetOwn(*t);
  transform = t;
}

GameObject::~GameObject() {
  // The own transform goes first, as the first of the list; the list then deletes the rest.
  if (transform != nullptr) transform->~Transform();
  components.Clear();
}

void GameObject::AttachComponent(std::unique_ptr<Component> owned, ClassKey key, std::uint8_t hookMask,
                                 Component* (*cloner)(const Component&)) {
  Component* c = owned.get();
  c->owner = this;
  c->concreteClass = key;
  c->world = &GetWorld();
  c->hookMask = hookMask;
  c->cloner = cloner;
  c->ownerTransform = transform;
  components.Add(std::move(owned));
  if (hookMask & detail::kHookTriggers) ++triggerListeners;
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
  throw SceneContentError("\"" + name + "\" has no " + ReadableTypeName(type) +
                          " component; the scene must give it one");
}

GameObject& GameObject::Child(int index) const { return transform->GetChild(index).GetGameObject(); }

GameObject& GameObject::Child(std::string_view path) const { return transform->FindChecked(path).GetGameObject(); }

GameObject* GameObject::FindChild(std::string_view path) const {
  Transform* t = transform->Find(path);
  return t ? &t->GetGameObject() : nullptr;
}

}  // namespace engine
