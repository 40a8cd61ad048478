// Pieces the courier subsystems' test scenes share: the frame step, running a world for a while,
// a circular path, and a motor template with its four level models. Test-only; header-only.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "delivery/MotorControl.h"
#include "fleet/MotorParent.h"
#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/PathFollower.h"

namespace testsupport {

inline constexpr float kFrame = 1.0f / 60.0f;

// Runs whole frames until `seconds` of game time have passed.
inline void RunFor(engine::World& world, float seconds) {
  const int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-3f));
  for (int f = 0; f < frames; ++f) world.Step(kFrame);
}

// Eight anchors of a circle of `radius` in the ground plane.
inline std::vector<glm::vec3> CircleAnchors(float radius) {
  std::vector<glm::vec3> anchors;
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 3.14159265f / 4.0f;
    anchors.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
  }
  return anchors;
}

// Root: tag "Motor", a box collider, MotorParent and a disabled follower; children: the level
// models 1 to 4 (inactive, each with a MotorControl, a box collider, "MoneyStackPoint" and
// "LightRef"), then "speedVFX" (inactive).
inline engine::GameObject& MotorTemplate(engine::World& w, float speed = 0, float distance = 0) {
  engine::GameObject& root = w.CreateTemplate("Motor");
  root.tag = "Motor";
  root.AddComponent<engine::BoxCollider>();
  root.AddComponent<MotorParent>();
  engine::PathFollower& f = root.AddComponent<engine::PathFollower>();
  f.speed = speed;
  f.distanceTravelled = distance;
  f.SetEnabled(false);
  for (int level = 1; level <= 4; ++level) {
    engine::GameObject& model = w.CreateObject("Level" + std::to_string(level), &root.GetTransform());
    model.AddComponent<MotorControl>().motorLevel = level;
    model.AddComponent<engine::BoxCollider>();
    w.CreateObject("MoneyStackPoint", &model.GetTransform());
    w.CreateObject("LightRef", &model.GetTransform());
    model.SetActive(false);
  }
  w.CreateObject("speedVFX", &root.GetTransform()).SetActive(false);
  return root;
}

}  // namespace testsupport
