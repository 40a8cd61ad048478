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

  const std::vector<Camera*>& Cameras() const { return cameras; }
  const std::vector<MeshRenderer*>& MeshRenderers() const { return meshRenderers; }
  const std::vector<SkinnedMeshRenderer*>& SkinnedMeshRenderers() const { return skinnedMeshRenderers; }
  const std::vector<SpriteRenderer*>& SpriteRenderers() const { return spriteRenderers; }
  const std::vector<Light*>& Lights() const { return lights; }
  const std::vector<Animator*>& Animators() const { return animators; }
  // The camera Camera::Main() names, from the list: the first listed camera on an object tagged
  // "MainCamera", else the first listed camera; nullptr when there is none.
  Camera* MainCamera() const;

  // From the listed components' OnEnable and OnDisable.
  template <class T>
  static void Enabled(T& component) {
    Insert(ListIn(Of(component.GetWorld()), &component), &component);
  }
  template <class T>
  static void Disabled(T& component) {
    if (RenderLists* lists = component.GetWorld().template FindSystem<RenderLists>())
      Remove(ListIn(*lists, &component), &component);
  }

 private:
  static std::vector<Camera*>& ListIn(RenderLists& l, Camera*) { return l.cameras; }
  static std::vector<MeshRenderer*>& ListIn(RenderLists& l, MeshRenderer*) { return l.meshRenderers; }
  static std::vector<SkinnedMeshRenderer*>& ListIn(RenderLists& l, SkinnedMeshRenderer*) {
    return l.skinnedMeshRenderers;
  }
  static std::vector<SpriteRenderer*>& ListIn(RenderLists& l, SpriteRenderer*) { return l.spriteRenderers; }
  static std::vector<Light*>& ListIn(RenderLists& l, Light*) { return l.lights; }
  static std::vector<Animator*>& ListIn(RenderLists& l, Animator*) { return l.animators; }
  // Whether a comes before b in a walk over the world's objects and their components.
  static bool Before(const Component* a, const Component* b);
  template <class T>
  static void Insert(std::vector<T*>& list, T* c) {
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
  static void Remove(std::vector<T*>& list, T* c) {
    const auto at = std::find(list.rbegin(), list.rend(), c);
    if (at != list.rend()) list.erase(std::next(at).base());
  }

  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> meshRenderers;
  std::vector<SkinnedMeshRenderer*> skinnedMeshRenderers;
  std::vector<SpriteRenderer*> spriteRenderers;
  std::vector<Light*> lights;
  std::vector<Animator*> animators;
};

}  // namespace engine
