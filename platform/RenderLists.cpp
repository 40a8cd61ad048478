// RenderLists: sorted inserts and removals, and the main camera from the list.
#include "platform/RenderLists.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/SkinnedMeshRenderer.h"
#include "platform/SpriteRenderer.h"

namespace engine {

namespace {

std::size_t PlaceOnObject(const Component* c) {
  const ComponentList& list = c->GetGameObject().Components();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == c) return i;
  return list.size();
}

}  // namespace

RenderLists& RenderLists::Of(World& world) { return world.GetSystem<RenderLists>(); }

bool RenderLists::Before(const Component* a, const Component* b) {
  const GameObject& ga = a->GetGameObject();
  const GameObject& gb = b->GetGameObject();
  if (&ga != &gb) return ga.CreationRank() < gb.CreationRank();
  return PlaceOnObject(a) < PlaceOnObject(b);
}

template <class T>
void RenderLists::Insert(std::vector<T*>& list, T* c) {
  // Components are mostly enabled in creation order: the end is the usual place.
  if (list.empty() || Before(list.back(), c)) {
    list.push_back(c);
    return;
  }
  const auto at = std::upper_bound(list.begin(), list.end(), c, [](const T* x, const T* y) { return Before(x, y); });
  if (at != list.begin() && *(at - 1) == c) return;  // listed already
  list.insert(at, c);
}

template <class T>
void RenderLists::Remove(std::vector<T*>& list, T* c) {
  const auto at = std::find(list.rbegin(), list.rend(), c);
  if (at != list.rend()) list.erase(std::next(at).base());
}

Camera* RenderLists::MainCamera() const {
  for (Camera* c : cameras)
    if (c->GetGameObject().CompareTag("MainCamera")) return c;
  return cameras.empty() ? nullptr : cameras.front();
}

// What the components' hooks call.
template void RenderLists::Insert(std::vector<Camera*>&, Camera*);
template void RenderLists::Insert(std::vector<MeshRenderer*>&, MeshRenderer*);
template void RenderLists::Insert(std::vector<SkinnedMeshRenderer*>&, SkinnedMeshRenderer*);
template void RenderLists::Insert(std::vector<SpriteRenderer*>&, SpriteRenderer*);
template void RenderLists::Insert(std::vector<Light*>&, Light*);
template void RenderLists::Insert(std::vector<Animator*>&, Animator*);
template void RenderLists::Remove(std::vector<Camera*>&, Camera*);
template void RenderLists::Remove(std::vector<MeshRenderer*>&, MeshRenderer*);
template void RenderLists::Remove(std::vector<SkinnedMeshRenderer*>&, SkinnedMeshRenderer*);
template void RenderLists::Remove(std::vector<SpriteRenderer*>&, SpriteRenderer*);
template void RenderLists::Remove(std::vector<Light*>&, Light*);
template void RenderLists::Remove(std::vector<Animator*>&, Animator*);

}  // namespace engine
