// RenderLists: the order of components in a walk over the world, and the main camera from the list.
#include "platform/RenderLists.h"

#include "platform/Camera.h"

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

Camera* RenderLists::MainCamera() const {
  for (Camera* c : cameras)
    if (c->GetGameObject().CompareTag("MainCamera")) return c;
  return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace engine
