// Transform: position, rotation (a quaternion) and scale of a scene object, and its place in the
// hierarchy. Every scene object has exactly one, as its first component. World values are derived
// from the parent chain on demand, so there is no cache to go stale.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

namespace engine {

class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);

  // World space.
  glm::vec3 GetPosition() const;
  void SetPosition(glm::vec3 p);
  glm::quat GetRotation() const;
  void SetRotation(glm::quat q);
  glm::vec3 GetEulerAngles() const;  // degrees
  void SetEulerAngles(glm::vec3 degrees);
  glm::vec3 GetLossyScale() const;
  void SetPositionAndRotation(glm::vec3 p, glm::quat q);

  // Parent space.
  glm::vec3 GetLocalPosition() const { return localPosition; }
  void SetLocalPosition(glm::vec3 p) { localPosition = p; }
  glm::quat GetLocalRotation() const { return localRotation; }
  void SetLocalRotation(glm::quat q) { localRotation = q; }
  glm::vec3 GetLocalEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 GetLocalScale() const { return localScale; }
  void SetLocalScale(glm::vec3 s) { localScale = s; }

  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  glm::mat4 LocalToWorldMatrix() const;

  // Hierarchy. Children are kept in sibling order; a template's children are templates too.
  Transform* GetParent() const { return parent; }
  Transform* GetRoot();
  // worldPositionStays keeps the world position, rotation and (as far as possible) scale.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children.size()); }
  // Throws std::out_of_range naming the object when there is no such child.
  Transform& GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // A direct child by name, or a slash path of names ("Canvas/NotEnough"); nullptr when missing.
  Transform* Find(std::string_view path) const;
  // Like Find, but a missing child throws SceneContentError naming the object and the path.
  Transform& FindChecked(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class World;
  friend class GameObject;
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};
  Transform* parent = nullptr;
  std::vector<Transform*> children;
};

}  // namespace engine
