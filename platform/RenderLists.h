// RenderLists: the world's cameras and the components a renderer draws or lights with (mesh,
// skinned mesh and sprite renderers, lights, animators), kept up to date as they are enabled and
// disabled instead of found by a walk over every object each frame. Each list holds exactly what
// FindObjectsOfType would return, in the same order: live, enabled components of active,
// non-template objects, by the objects' creation order and then by their place on the object.
// The components themselves report in, from their OnEnable and OnDisable (destruction and
// deactivation call OnDisable first). A world system with no phase of its own.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/World.h"

namespace engine {

class Camera;
class MeshRenderer;
class SkinnedMeshRenderer;
class SpriteRenderer;
class Light;
class Animator;
class Component;

class RenderLists final : public System {
 public:
  static constexpr std::array<Phase, 0> kPhases{};
  void Run(World& /*world*/, Phase /*phase*/) override {}

  // The world's lists, made on first use.
  static RenderLists& Of(World& world);

  const std::vector<Camera*>& Cameras() const;
  const std::vector<MeshRenderer*>& MeshRenderers() const;
  const std::vector<SkinnedMeshRenderer*>& SkinnedMeshRenderers() const;
  const std::vector<SpriteRenderer*>& SpriteRenderers() const;
  const std::vector<Light*>& Lights() const;
  const std::vector<Animator*>& Animators() const;
  // The camera Camera::Main() names, from the list: the first listed camera on an object tagged
  // "MainCamera", else the first listed camera; nullptr when there is none.
  Camera* MainCamera() const;

  // From the listed components' OnEnable and OnDisable.
  template <class T>
  static void Enabled(T& component) {
    ListIn(Of(component.GetWorld()), &component).Add(&component);
  }
  template <class T>
  static void Disabled(T& component) {
    if (RenderLists* lists = component.GetWorld().template FindSystem<RenderLists>())
      ListIn(*lists, &component).Drop(&component);
  }

 private:
  static constexpr std::uint32_t kUnlisted = Component::kUnlisted;

  // One kind's list. Coming and going cost the same whatever the list's length, because a frame
  // of the late game makes and ends a few boxes among hundreds of meshes: a component remembers
  // its place (Component::renderListSlot), leaving turns its entry into a hole, and reading closes
  // the holes up in order and sorts the list again only if a component came in out of turn. A
  // headless run never reads; it pays the push and the hole, and now and then a close-up so that
  // holes cannot pile up.
  template <class T>
  class Kept {
   public:
    void Add(T* c) {
      if (c->renderListSlot != kUnlisted) return;  // listed already
      DropTrailingHoles();
      // Components are mostly enabled in creation order: then the list stays in walk order.
      if (!items.empty() && !Before(items.back(), c)) outOfOrder = true;
      c->renderListSlot = static_cast<std::uint32_t>(items.size());
      items.push_back(c);
    }
    void Drop(T* c) {
      const std::uint32_t slot = c->renderListSlot;
      if (slot == kUnlisted) return;
      items.at(slot) = nullptr;
      c->renderListSlot = kUnlisted;
      ++holes;
      DropTrailingHoles();
      if (holes > 64 && holes * 2 > items.size()) CloseUp();
    }
    const std::vector<T*>& Read() const {
      if (holes > 0) CloseUp();
      if (outOfOrder) {
        std::sort(items.begin(), items.end(), [](const T* a, const T* b) { return Before(a, b); });
        Renumber();
        outOfOrder = false;
      }
      return items;
    }

   private:
    void DropTrailingHoles() const {
      while (!items.empty() && items.back() == nullptr) {
        items.pop_back();
        --holes;
      }
    }
    void CloseUp() const {
      items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
      holes = 0;
      Renumber();
    }
    void Renumber() const {
      for (std::size_t i = 0; i < items.size(); ++i) items[i]->renderListSlot = static_cast<std::uint32_t>(i);
    }
    mutable std::vector<T*> items;
    mutable std::size_t holes = 0;
    mutable bool outOfOrder = false;
  };

  static Kept<Camera>& ListIn(RenderLists& l, Camera*) { return l.cameras; }
  static Kept<MeshRenderer>& ListIn(RenderLists& l, MeshRenderer*) { return l.meshRenderers; }
  static Kept<SkinnedMeshRenderer>& ListIn(RenderLists& l, SkinnedMeshRenderer*) { return l.skinnedMeshRenderers; }
  static Kept<SpriteRenderer>& ListIn(RenderLists& l, SpriteRenderer*) { return l.spriteRenderers; }
  static Kept<Light>& ListIn(RenderLists& l, Light*) { return l.lights; }
  static Kept<Animator>& ListIn(RenderLists& l, Animator*) { return l.animators; }
  // Whether a comes before b in a walk over the world's objects and their components.
  static bool Before(const Component* a, const Component* b);

  Kept<Camera> cameras;
  Kept<MeshRenderer> meshRenderers;
  Kept<SkinnedMeshRenderer> skinnedMeshRenderers;
  Kept<SpriteRenderer> spriteRenderers;
  Kept<Light> lights;
  Kept<Animator> animators;
};

}  // namespace engine
