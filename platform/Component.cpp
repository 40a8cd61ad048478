// Component: enabling, names for dumps, and the routine shortcuts that forward to the World.
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/World.h"

namespace engine {

// Holds the enabled state and passes timing work to the World, handing over this component so that
// routines and invokes can be counted or cancelled per component.
Component::Component() = default;
// Of Component's own fields only enabled is copied; owner, started and the rest restart at their
// defaults.
Component::Component(const Component& other) : Object(other, 0), enabled(other.enabled) {}
Component::~Component() = default;

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  if (concreteClass == ClassKeyOf<Transform>()) return;  // a transform is always on
  // Stored before the World is told, so OnEnabledChanged already sees the new value.
  enabled = value;
  GetWorld().OnEnabledChanged(*this);
}

// Without an owner the answer is false, not a null dereference.
bool Component::IsActiveAndEnabled() const { return enabled && owner && owner->IsActiveInHierarchy(); }

std::string Component::TypeName() const { return ReadableTypeName(typeid(*this)); }

RoutineHandle Component::StartRoutine(Routine routine) { return GetWorld().StartRoutine(*this, std::move(routine)); }
// Goes by the handle alone; this component is not passed along.
void Component::StopRoutine(RoutineHandle handle) { GetWorld().StopRoutine(handle); }
void Component::StopAllRoutines() { GetWorld().StopAllRoutines(*this); }
bool Component::IsRoutineRunning(RoutineHandle handle) const { return GetWorld().IsRoutineRunning(handle); }
int Component::RunningRoutineCount() const { return GetWorld().RunningRoutineCount(*this); }
void Component::InvokeRepeating(std::function<void()> fn, float delay, float period) {
  GetWorld().AddInvoke(*this, std::move(fn), delay, period);
}
// The -1 stands where InvokeRepeating passes its period.
void Component::Invoke(std::function<void()> fn, float delay) { GetWorld().AddInvoke(*this, std::move(fn), delay, -1); }
void Component::CancelInvokes() { GetWorld().CancelInvokes(*this); }

}  // namespace engine
