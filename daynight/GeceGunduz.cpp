// GeceGunduz: the two cycle routines start each other, so exactly one runs at a time. The first
// GeceControl belongs to the UI manager that started it, so the routines reach this component
// through a handle: if it is gone, the cycle ends at its next step.
#include "daynight/GeceGunduz.h"

#include <nlohmann/json.hpp>

#include "daynight/LambControl.h"
#include "fleet/GManager.h"
#include "fleet/SpeedUp.h"
#include "platform/Light.h"
#include "platform/PathFollower.h"
#include "platform/Prefs.h"
#include "shell/SoundManager.h"

namespace {
constexpr const char* kFirstLamb = "firstLamb";
constexpr const char* kLightRef = "LightRef";

engine::Light& MainLight(const GeceGunduz& cycle) { return cycle.GetGameObject().GetComponentChecked<engine::Light>(); }
}  // namespace

void GeceGunduz::Start() {
  engine::World& world = GetWorld();
  lambControl = world.FindObjectOfType<LambControl>();
  speedUp = world.FindObjectOfType<SpeedUp>();
  gman = world.FindObjectOfType<GManager>();
}

engine::Routine GeceGunduz::GeceControl() {
  const engine::Ref<GeceGunduz> self(this);
  co_await engine::Wait(kHoldTime);
  self->isNight = true;
  SoundManager::SetNight(true);
  for (int i = 0; i < kFadeSteps; ++i) {
    MainLight(*self).intensity -= kFadeStep;
    co_await engine::Wait(kFadeStepWait);
  }
  engine::Prefs& prefs = self->GetWorld().prefs();
  if (prefs.GetInt(kFirstLamb) == 0) {
    // The first dusk the player ever sees lights the first path's lamp.
    self->lambControl->GetGameObject().Child(0).SetActive(true);
    prefs.SetInt(kFirstLamb, 1);
  }
  co_await engine::Wait(kDuskPause);
  self->lambControl->LightControl(true);
  self->StartRoutine(self->GunduzControl());
  self->MotorLight(kHeadlightIntensity, true);
}

engine::Routine GeceGunduz::GunduzControl() {
  const engine::Ref<GeceGunduz> self(this);
  co_await engine::Wait(kHoldTime);
  self->isNight = false;
  SoundManager::SetNight(false);
  for (int i = 0; i < kFadeSteps; ++i) {
    MainLight(*self).intensity += kFadeStep;
    co_await engine::Wait(kFadeStepWait);
  }
  self->lambControl->LightControl(false);
  self->StartRoutine(self->GeceControl());
  self->MotorLight(1, false);
}

void GeceGunduz::MotorLight(float intensity, bool isNight) {
  if (!isNight) {
    RemoveHeadlight();
    return;
  }
  // The first motor with the largest distance leads; with none above 0 the old leader keeps it.
  double lead = 0;
  for (const engine::Ref<engine::GameObject>& motor : speedUp->_Motors) {
    const double distance = motor->GetComponentChecked<engine::PathFollower>().distanceTravelled;
    if (distance > lead) {
      lead = distance;
      temp = motor;
    }
  }
  engine::Transform& leader = temp->GetTransform();
  // Every child but the last is a level model; the last is the speed effect.
  for (int i = 0; i < leader.ChildCount() - 1; ++i) {
    engine::GameObject& model = leader.GetChild(i).GetGameObject();
    if (!model.IsActiveInHierarchy()) continue;
    engine::Transform& lightRef = model.GetTransform().FindChecked(kLightRef);
    engine::GameObject& headlight =
        GetWorld().Instantiate(*gman->motorLight, lightRef.GetPosition(), lightRef.GetRotation());
    headlight.GetTransform().SetParent(&lightRef, true);
    headlight.GetComponentChecked<engine::Light>().intensity = intensity;
  }
}

void GeceGunduz::RemoveHeadlight() {
  if (!temp.Valid()) return;
  engine::Transform& leader = temp->GetTransform();
  for (int i = 0; i < leader.ChildCount() - 1; ++i) {
    engine::GameObject& model = leader.GetChild(i).GetGameObject();
    if (!model.IsActiveInHierarchy()) continue;
    GetWorld().Destroy(model.GetTransform().FindChecked(kLightRef).GetChild(0).GetGameObject());
    temp = nullptr;
    return;
  }
}

void GeceGunduz::MergedInNight() {
  if (!temp.Valid()) return;
  RemoveHeadlight();
  MotorLight(kHeadlightIntensity, true);
}

void GeceGunduz::Dump(nlohmann::json& out) const {
  out["isNight"] = isNight;
  if (const engine::Light* light = GetGameObject().GetComponent<engine::Light>()) out["mainLight"] = light->intensity;
  if (const engine::GameObject* leader = temp.Get())
    out["headlightOn"] = leader->name;
  else
    out["headlightOn"] = nullptr;
}
