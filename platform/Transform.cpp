// Transform: world values from the parent chain, re-parenting, child lookups.
#include "platform/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/World.h"

namespace engine {

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition(other.localPosition),
      localRotation(other.localRotation),
      localScale(other.localScale) {}

glm::vec3 Transform::GetPosition() const {
  glm::vec3 p = localPosition;
  for (const Transform* t = parent; t; t = t->parent) p = t->localPosition + t->localRotation * (t->localScale * p);
  return p;
}

glm::quat Transform::GetRotation() const {
  glm::quat q = localRotation;
  for (const Transform* t = parent; t; t = t->parent) q = t->localRotation * q;
  return q;
}

glm::vec3 Transform::GetLossyScale() const {
  glm::vec3 s = localScale;
  for (const Transform* t = parent; t; t = t->parent) s *= t->localScale;
  return s;
}

void Transform::SetPosition(glm::vec3 p) { localPosition = parent ? parent->InverseTransformPoint(p) : p; }

void Transform::SetRotation(glm::quat q) {
  localRotation = parent ? glm::normalize(glm::inverse(parent->GetRotation()) * q) : glm::normalize(q);
}

void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::GetEulerAngles() const { return math::EulerAngles(GetRotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(math::Euler(degrees)); }
glm::vec3 Transform::GetLocalEulerAngles() const { return math::EulerAngles(localRotation); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { localRotation = math::Euler(degrees); }

glm::vec3 Transform::Forward() const { return GetRotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return GetRotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return GetRotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  glm::vec3 p = localPosition + localRotation * (localScale * local);
  return parent ? parent->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  glm::vec3 p = parent ? parent->InverseTransformPoint(world) : world;
  p = glm::inverse(localRotation) * (p - localPosition);
  // A zero scale axis cannot be inverted; keep that coordinate at zero instead of dividing by it.
  for (int i = 0; i < 3; ++i) p[i] = localScale[i] != 0.0f ? p[i] / localScale[i] : 0.0f;
  return p;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                glm::scale(glm::mat4(1.0f), localScale);
  return parent ? parent->LocalToWorldMatrix() * m : m;
}

Transform* Transform::GetRoot() {
  Transform* t = this;
  while (t->parent) t = t->parent;
  return t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent) return;
  GameObject& self = GetGameObject();
  if (newParent) {
    if (newParent == this || newParent->IsChildOf(*this))
      throw std::invalid_argument("SetParent: \"" + self.name + "\" cannot become a child of its own descendant \"" +
                                  newParent->GetGameObject().name + "\"");
    if (newParent->GetGameObject().IsTemplate() != self.IsTemplate())
      throw std::invalid_argument("SetParent: \"" + self.name +
                                  "\" cannot be moved between a template and the live scene; clone the template");
  }
  const glm::vec3 wp = GetPosition();
  const glm::quat wr = GetRotation();
  const glm::vec3 ws = GetLossyScale();
  if (parent) {
    auto& sib = parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent = newParent;
  if (parent) parent->children.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    const glm::vec3 ps = parent ? parent->GetLossyScale() : glm::vec3(1.0f);
    for (int i = 0; i < 3; ++i) localScale[i] = ps[i] != 0.0f ? ws[i] / ps[i] : ws[i];
  }
  const bool before = self.IsActiveInHierarchy();
  self.RefreshActiveInHierarchy(parent ? parent->GetGameObject().IsActiveInHierarchy() : true);
  if (before != self.IsActiveInHierarchy()) GetWorld().OnActiveChanged(self);
}

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children.size()))
    throw std::out_of_range("GetChild: \"" + GetGameObject().name + "\" has " + std::to_string(children.size()) +
                            " children, no child " + std::to_string(index));
  return *children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent) return 0;
  const auto& sib = parent->children;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent) return;
  auto& sib = parent->children;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* c : t->children)
      if (c->GetGameObject().name == part && !c->GetGameObject().IsBeingDestroyed()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

Transform& Transform::FindChecked(std::string_view path) const {
  if (Transform* t = Find(path)) return *t;
  throw SceneContentError("\"" + GetGameObject().name + "\" has no child \"" + std::string(path) +
                          "\"; the scene must provide it");
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = parent; t; t = t->parent)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace engine
