// Camera: world <-> screen projection and the renderer's matrices.
#include "platform/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/RenderLists.h"
#include "platform/World.h"

namespace engine {

namespace {
// Depth used for points exactly in the camera plane, where the perspective divide has no value.
constexpr float kMinDepth = 1e-6f;
}  // namespace

Camera* Camera::Main() {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  for (GameObject* o : w->FindGameObjectsWithTag("MainCamera"))
    for (Camera* c : o->GetComponents<Camera>())
      if (c->IsActiveAndEnabled()) return c;
  // Also reached when tagged cameras exist but none of them is active and enabled.
  return w->FindObjectOfType<Camera>();
}

Camera& Camera::MainChecked() {
  if (Camera* c = Main()) return *c;
  throw MissingObjectError("no active camera in the scene; add an enabled Camera (tagged \"MainCamera\")");
}

float Camera::Aspect() const {
  const ScreenState& s = GetWorld().screen;
  return s.width > 0 && s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

float Camera::HalfHeight(float aspect) const {
  // With minAspect 0.6 on a screen of aspect 0.5 the factor is 1.2. Half the width is then 1.2 *
  // 0.5 = 0.6 times the unwidened half height, just as at aspect 0.6.
  const float widen = minAspect > 0 && aspect > 0 && aspect < minAspect ? minAspect / aspect : 1.0f;
  return widen * (orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * math::kDeg2Rad));
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const Transform& t = GetTransform();
  // Uses position and rotation but no scale, as ViewMatrix does, so both agree under a scaled
  // parent.
  const glm::vec3 v = glm::inverse(t.GetRotation()) * (world - t.GetPosition());
  const float aspect = Aspect();
  const float half = HalfHeight(aspect);
  glm::vec2 ndc;
  if (orthographic) {
    ndc = {v.x / (half * aspect), v.y / half};
  } else {
    // The sign is kept so that points just behind the camera still come out mirrored; exactly 0
    // counts as in front. The returned z is the unclamped depth.
    const float depth = std::abs(v.z) < kMinDepth ? (v.z < 0 ? -kMinDepth : kMinDepth) : v.z;
    ndc = {v.x / (depth * half * aspect), v.y / (depth * half)};
  }
  const ScreenState& s = GetWorld().screen;
  return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(s.width), (ndc.y + 1.0f) * 0.5f * static_cast<float>(s.height),
          v.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel) const {
  const Transform& t = GetTransform();
  const ScreenState& s = GetWorld().screen;
  const float w = s.width > 0 ? static_cast<float>(s.width) : 1.0f;
  const float h = s.height > 0 ? static_cast<float>(s.height) : 1.0f;
  // Inverse of the mapping that ends WorldToScreenPoint: on a screen 800 wide, pixel 400 gives 0
  // and pixel 800 gives 1.
  const glm::vec2 ndc{pixel.x / w * 2.0f - 1.0f, pixel.y / h * 2.0f - 1.0f};
  const float aspect = Aspect();
  const glm::quat rot = t.GetRotation();
  const float half = HalfHeight(aspect);
  Ray ray;
  if (orthographic) {
    ray.origin = t.GetPosition() + rot * glm::vec3(ndc.x * half * aspect, ndc.y * half, 0.0f);
    ray.direction = glm::normalize(rot * glm::vec3(0, 0, 1));
  } else {
    ray.origin = t.GetPosition();
    // HalfHeight is measured at depth 1, hence the z of 1 here. After normalising, distance along
    // the ray is world distance, not depth.
    ray.direction = glm::normalize(rot * glm::vec3(ndc.x * half * aspect, ndc.y * half, 1.0f));
  }
  return ray;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
  // The mirror must come after the inverse: a point 5 units ahead has camera z 5, which becomes
  // the -5 that the right-handed projection expects.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  const float half = HalfHeight(aspect);
  if (orthographic) return glm::orthoRH_NO(-half * aspect, half * aspect, -half, half, nearClip, farClip);
  // Taking the angle back from the tangent keeps the widening: 60 degrees widened by 1.2 gives
  // about 69.4 degrees, whereas scaling the angle itself would give 72 and disagree with
  // WorldToScreenPoint.
  return glm::perspectiveRH_NO(2.0f * std::atan(half), aspect, nearClip, farClip);
}

void Camera::OnEnable() { RenderLists::Enabled(*this); }
void Camera::OnDisable() { RenderLists::Disabled(*this); }

void Camera::Dump(nlohmann::json& out) const {
  const glm::vec3 p = GetTransform().GetPosition();
  out["fieldOfView"] = fieldOfView;
  // A missing key means that no aspect limit applies.
  if (minAspect > 0) out["minAspect"] = minAspect;
  out["position"] = nlohmann::json::array({p.x, p.y, p.z});
}

}  // namespace engine
