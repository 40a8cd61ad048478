// CharacterController: a collision-aware mover. Move(d) shifts its object by d but not into solid
// colliders, sliding along them, and keeps a grounded flag. Not a physics body: nothing pushes it,
// and it pushes nothing. Reads the colliders registered with TriggerSystem (their world shapes).
#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Collider.h"
#include "platform/Component.h"

namespace engine {

class CharacterController : public Component {
 public:
  CharacterController() = default;
  CharacterController(const CharacterController&) = default;

  // The character is an upright box, 2 × radius wide and deep and `height` tall, centred on the
  // object's position + center. All are world units along the world axes: turning or scaling the
  // object (or a parent pulsing its scale) does not change the box.
  float radius = 0.5f;
  float height = 2.0f;
  glm::vec3 center{0.0f};
  // Faces the character slides along are tested with the box shrunk by this much across the
  // movement, so standing on a floor or against a wall does not block moving along it.
  float skinWidth = 0.01f;
  // A horizontal move blocked by a ledge at most this high above the character's feet climbs onto
  // it, when the character was grounded; 0 turns climbing off.
  float stepOffset = 0.3f;

  // Last Move's result; see IsGrounded().
  bool isGrounded = false;

  // Moves the object's world position by `displacement`, axis by axis (x, then z, then y), each
  // stopped where the box would touch a solid collider: an enabled, non-trigger collider on an
  // active object other than this object and its descendants. A solid the box is already deeper
  // inside than skinWidth is ignored, so a character placed inside one can walk out of it.
  void Move(glm::vec3 displacement);
  // True when the last Move's downward part was stopped by a solid, or, after a Move that did not
  // go up, a solid lies within skinWidth below the box.
  bool IsGrounded() const { return isGrounded; }
  // What the last Move actually moved the object, divided by that frame's time (zero for a zero
  // frame time).
  glm::vec3 Velocity() const { return velocity; }
  // The character's box in world space as it stands now.
  Aabb WorldBox() const;

  void Dump(nlohmann::json& out) const override;

 private:
  struct Solid {
    ColliderShape shape;
    Aabb bounds;
  };
  void GatherSolids(glm::vec3 boxCenter, glm::vec3 displacement);
  // Moves boxCenter along `axis` by up to `amount`; returns the distance actually travelled
  // (same sign as amount) and whether a solid stopped it.
  float MoveAxis(glm::vec3& boxCenter, int axis, float amount, bool& blocked);
  bool TouchesSolid(glm::vec3 boxCenter, glm::vec3 halfExtents) const;
  glm::vec3 HalfExtents() const;

  glm::vec3 velocity{0.0f};
  // Scratch of the current Move, kept so steady moves do not allocate.
  std::vector<Solid> solids;
  std::vector<std::size_t> inTheWay;
};

}  // namespace engine
