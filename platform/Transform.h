// Transform: position, rotation (a quaternion) and scale of a scene object, and its place in the
// hierarchy. Every scene object has exactly one, as its first component. World values are derived
// from the parent chain on demand and remembered with the WorldStamp() they were derived at, so a
// stale value is never returned; WorldStamp() also lets callers that keep values derived from the
// pose (the trigger system) tell when to recompute them.
#pragma once

#include <cstdint>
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

  // World space. A root's world values are its local ones: that case stays inline, since most
  // moving things in a scene (carried stacks, path followers) are roots.
  glm::vec3 GetPosition() const { return parent ? ChildPosition() : localPosition; }
  void SetPosition(glm::vec3 p) {
    if (parent) {
      SetChildPosition(p);
      return;
    }
    localPosition = p;
    Touch();
  }
  glm::quat GetRotation() const { return parent ? ChildRotation() : localRotation; }
  void SetRotation(glm::quat q) {
    if (parent) {
      SetChildRotation(q);
      return;
    }
    localRotation = glm::normalize(q);
    Touch();
  }
  glm::vec3 GetEulerAngles() const;  // degrees
  void SetEulerAngles(glm::vec3 degrees);
  glm::vec3 GetLossyScale() const;
  void SetPositionAndRotation(glm::vec3 p, glm::quat q);
  // GetPosition() and GetRotation() in one walk up the parent chain, with the same results.
  void GetPositionAndRotation(glm::vec3& position, glm::quat& rotation) const;

  // Parent space.
  glm::vec3 GetLocalPosition() const { return localPosition; }
  void SetLocalPosition(glm::vec3 p) {
    localPosition = p;
    Touch();
  }
  glm::quat GetLocalRotation() const { return localRotation; }
  void SetLocalRotation(glm::quat q) {
    localRotation = q;
    Touch();
  }
  glm::vec3 GetLocalEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 GetLocalScale() const { return localScale; }
  void SetLocalScale(glm::vec3 s) {
    localScale = s;
    Touch();
  }

  // A number that grows whenever a setter of this transform or of one of its ancestors runs, or
  // when one of them changes parent. While it stays the same, so do the world position, rotation
  // and scale. Stamps come from one process-wide clock, so they only ever grow.
  std::uint64_t WorldStamp() const {
    std::uint64_t s = stamp;
    for (const Transform* t = parent; t; t = t->parent) s = t->stamp > s ? t->stamp : s;
    return s;
  }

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
  // The only callers of the two-argument SetRotation below: each hands it the normalisation the
  // path's rotation memo keeps, tested bit for bit against glm::normalize.
  friend class VertexPath;
  friend class PathFollower;
  // SetRotation(q) for a caller that already holds glm::normalize(q), as many objects turning
  // with one path do: a root takes it as it is. Results are those of SetRotation(q).
  void SetRotation(glm::quat q, glm::quat normalizedQ) {
    if (parent) {
      SetChildRotation(q);
      return;
    }
    localRotation = normalizedQ;
    Touch();
  }
  // Every change of the local values or of the parent goes through here.
  void Touch() { stamp = ++clock; }

  // Inline: a carried object reads the point it follows every frame, and the point is usually remembered.
  glm::vec3 ChildPosition() const {
    const std::uint64_t s = WorldStamp();
    if (s != positionSeen) [[unlikely]]
      RefreshPosition(s);
    return worldPosition;
  }
  glm::quat ChildRotation() const;
  void SetChildPosition(glm::vec3 p);
  void SetChildRotation(glm::quat q);
  // World position and rotation by the parent walk, as of `positionSeen` and `rotationSeen` (0:
  // never). A carried stack reads the one point it follows many times a frame; only the first read
  // walks the chain. A carried object reads only the position of the point it follows, so the two are
  // remembered apart and a position read skips the chain's rotation products.
  void RefreshWorld(std::uint64_t worldStamp) const;
  void RefreshPosition(std::uint64_t worldStamp) const;

  static inline std::uint64_t clock = 0;
  mutable glm::vec3 worldPosition{0.0f};
  mutable glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  mutable std::uint64_t positionSeen = 0;
  mutable std::uint64_t rotationSeen = 0;
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};
  // A new transform starts ahead of every stamp seen so far, so nothing cached for another matches it.
  std::uint64_t stamp = ++clock;
  Transform* parent = nullptr;
  std::vector<Transform*> children;
};

}  // namespace engine
