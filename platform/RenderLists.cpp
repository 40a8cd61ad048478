// RenderLists: the order of components in a walk over the world, and the main camera from the list.
#include "platform/RenderLists.h"

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/SkinnedMeshRenderer.h"
#include "platform/SpriteRenderer.h"

namespace engine {

namespace {

// A linear scan, reached from Before only when both components sit on the same object, so its cost
// grows with that object's component count, not with the world.
std::size_t PlaceOnObject(const Component* c) {
  const ComponentList& list = c->GetGameObject().Components();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == c) return i;
  return list.size();
}

}  // namespace

RenderLists& RenderLists::Of(World& world) { return world.GetSystem<RenderLists>(); }

// Gives std::sort the strict order it needs: a component compared with itself yields equal places,
// hence false. Kept::Add uses the same test to decide whether a newcomer forces a later sort.
bool RenderLists::Before(const Component* a, const Component* b) {
  const GameObject& ga = a->GetGameObject();
  const GameObject& gb = b->GetGameObject();
  // Rank alone decides across objects: place 5 on rank 3 precedes place 0 on rank 4.
  if (&ga != &gb) return ga.CreationRank() < gb.CreationRank();
  return PlaceOnObject(a) < PlaceOnObject(b);
}

// Despite the const, Read may close holes, sort and renumber slots. The reference is to the live
// vector, so enabling or disabling a listed component during a loop over it can invalidate
// iterators or leave null entries.
const std::vector<Camera*>& RenderLists::Cameras() const { return cameras.Read(); }
const std::vector<MeshRenderer*>& RenderLists::MeshRenderers() const { return meshRenderers.Read(); }
const std::vector<SkinnedMeshRenderer*>& RenderLists::SkinnedMeshRenderers() const {
  return skinnedMeshRenderers.Read();
}
const std::vector<SpriteRenderer*>& RenderLists::SpriteRenderers() const { return spriteRenderers.Read(); }
const std::vector<Light*>& RenderLists::Lights() const { return lights.Read(); }
const std::vector<Animator*>& RenderLists::Animators() const { return animators.Read(); }

Camera* RenderLists::MainCamera() const {
  // Read has already closed the holes, so c is not null here.
  for (Camera* c : Cameras())
    if (c->GetGameObject().CompareTag("MainCamera")) return c;
  return Cameras().empty() ? nullptr : Cameras().front();
}

}  // namespace engine
