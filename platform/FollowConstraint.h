// FollowConstraint: holds its object at a weighted blend of source transforms (each with an offset
// in the source's own axes), re-applied every frame in LateUpdate, like a parent without being one.
// Works on world positions and rotations only; the object's scale and hierarchy are left alone.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace engine {

struct ConstraintSource {
  Ref<Transform> sourceTransform;
  // Share of this source in the blend; sources with weight <= 0 take no part.
  float weight = 1.0f;
};

class FollowConstraint : public Component {
 public:
  FollowConstraint() = default;
  FollowConstraint(const FollowConstraint&) = default;

  // Off until the game turns it on, so a constraint placed in the scene does not jump its object
  // before it has been given its sources.
  bool constraintActive = false;
  // World axes (x, y, z) that follow the sources; an axis left false is never touched.
  bool constrainTranslation[3] = {true, true, true};
  // Euler axes (pitch, yaw, roll) that follow the sources; all three give the blended rotation
  // exactly, a subset swaps just those Euler angles.
  bool constrainRotation[3] = {false, false, false};

  void SetActive(bool value) { constraintActive = value; }
  bool IsActive() const { return constraintActive; }

  // Sources are numbered from 0 in the order added; removing one renumbers the ones after it.
  // A bad index throws std::out_of_range naming the object.
  int SourceCount() const { return static_cast<int>(sources.size()); }
  // Appends with zero offsets; returns the new source's index.
  int AddSource(const ConstraintSource& source);
  void RemoveSource(int index);
  ConstraintSource GetSource(int index) const;
  // Replaces the transform and weight; the source's offsets stay.
  void SetSource(int index, const ConstraintSource& source);
  // Where the object sits relative to the source, in the source's axes (rotated, not scaled, by it):
  // (0, 0, 1) is one unit ahead along the source's forward.
  void SetTranslationOffset(int index, glm::vec3 offset);
  glm::vec3 GetTranslationOffset(int index) const;
  // The object's rotation relative to the source's, as Euler angles in degrees.
  void SetRotationOffset(int index, glm::vec3 eulerDegrees);
  glm::vec3 GetRotationOffset(int index) const;

  // Each frame: when enabled, active and with at least one live source of positive weight, the
  // constrained axes take the weighted average over live sources of source position + source
  // rotation × translation offset (and source rotation × rotation offset). Sources that are
  // themselves constrained are brought up to date first, so a chain settles in one frame whatever
  // order its links were made in. Destroyed sources are skipped; with none left the object stays.
  void LateUpdate() override;
  // The same, at once (for scripts and tests); does nothing when LateUpdate would not act.
  void Apply();

  void Dump(nlohmann::json& out) const override;

 private:
  struct Entry {
    ConstraintSource source;
    glm::vec3 translationOffset{0.0f};
    glm::vec3 rotationOffset{0.0f};
  };
  const Entry& At(int index, const char* what) const;
  Entry& At(int index, const char* what);
  void EvaluateThisFrame();

  std::vector<Entry> sources;
  std::int64_t evaluatedFrame = -1;
};

}  // namespace engine
