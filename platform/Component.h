// Component: a behaviour attached to a scene object. The engine calls its hooks (see Engine.h for
// the order within a frame); game classes override the ones they need. Hooks must be public so
// the engine can tell at AddComponent time which per-frame lists a class belongs in.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/ClassKey.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
 public:
  ~Component() override;

  // --- lifecycle hooks -------------------------------------------------------------------
  virtual void Awake() {}        // on creation (for an inactive object: when it first becomes active)
  virtual void OnEnable() {}     // each time it becomes enabled and active in the hierarchy
  virtual void Start() {}        // once, at the start of the frame after it was first enabled
  virtual void Update() {}       // every frame
  virtual void FixedUpdate() {}  // every physics step (0.02 s of game time)
  virtual void LateUpdate() {}   // every frame, after routines and tweens
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Adds the component's state to a state dump (the runner's `dump`); keys are lowerCamelCase.
  virtual void Dump(nlohmann::json& /*out*/) const {}
  // Class name without namespaces, as shown in dumps.
  virtual std::string TypeName() const;

  // --- identity --------------------------------------------------------------------------
  GameObject& GetGameObject() const { return *owner; }
  // Kept on the component itself: reached every frame, and the owner is one more cache line.
  Transform& GetTransform() const { return *ownerTransform; }
  bool IsEnabled() const { return enabled; }
  void SetEnabled(bool value);
  // Enabled, on an object that is active in the hierarchy, and not a template.
  bool IsActiveAndEnabled() const;
  bool HasStarted() const { return started; }
  // The tag of the class this component was created as (see ClassKey.h).
  ClassKey ConcreteClass() const { return concreteClass; }
  // The detail::kHook* bits (World.inl) of that class: which hooks it overrides.
  std::uint8_t HookMask() const { return hookMask; }

  template <class T>
  T* GetComponent() const;

  // --- timed routines and repeating calls ---------------------------------------------------
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;
  int RunningRoutineCount() const;
  // Calls fn after `delay` seconds, then every `period` seconds, until the owner is destroyed or
  // CancelInvokes() is called. At most one call per frame.
  void InvokeRepeating(std::function<void()> fn, float delay, float period);
  void Invoke(std::function<void()> fn, float delay);
  void CancelInvokes();

 protected:
  Component();
  Component(const Component& other);
  Component& operator=(const Component&) = delete;

 private:
  friend class World;
  friend class GameObject;
  friend class RoutineScheduler;
  friend class HookLists;
  friend class RenderLists;
  GameObject* owner = nullptr;
  Transform* ownerTransform = nullptr;  // the owner's transform, which never changes
  bool enabled = true;
  bool awoken = false;
  bool started = false;
  bool startQueued = false;
  bool enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  // started && enabledCalled && not being destroyed: whether the per-frame hooks run. The frame's
  // walk over a hundred components tests this one byte; the World keeps it in step with the three.
  bool ticking = false;
  void RefreshTicking() { ticking = started && enabledCalled && !IsBeingDestroyed(); }
  // Set once it has started a routine / asked for an invoke: most components never do, and their
  // destruction then skips the walks over every routine and invoke.
  bool hadRoutine = false;
  bool hadInvoke = false;
  std::uint8_t hookMask = 0;
  ClassKey concreteClass = nullptr;
  Component* (*cloner)(const Component&) = nullptr;
  // Its place in the RenderLists list of its kind while it is listed there (renderers, cameras,
  // lights, animators), so that leaving the list needs no search. A clone starts unlisted.
  static constexpr std::uint32_t kUnlisted = ~std::uint32_t{0};
  std::uint32_t renderListSlot = kUnlisted;
};

}  // namespace engine
