// FollowConstraint: source bookkeeping, the weighted blend and the per-frame evaluation order.
#include "platform/FollowConstraint.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/World.h"

namespace engine {

// The one bounds check behind the indexed accessors; what is the calling method's name, for the
// message. The reference lasts only until sources is next added to or erased from.
const FollowConstraint::Entry& FollowConstraint::At(int index, const char* what) const {
  if (index < 0 || index >= SourceCount())
    throw std::out_of_range(std::string("FollowConstraint.") + what + " on \"" + GetGameObject().name + "\": source " +
                            std::to_string(index) + " does not exist (it has " + std::to_string(SourceCount()) +
                            "); check SourceCount() first");
  return sources[static_cast<std::size_t>(index)];
}

FollowConstraint::Entry& FollowConstraint::At(int index, const char* what) {
  return const_cast<Entry&>(static_cast<const FollowConstraint&>(*this).At(index, what));
}

// Nothing is checked here: an empty transform or a weight of 0 is stored and keeps its index, and
// Apply passes over it.
int FollowConstraint::AddSource(const ConstraintSource& source) {
  sources.push_back(Entry{source, glm::vec3(0.0f), glm::vec3(0.0f)});
  return SourceCount() - 1;
}

void FollowConstraint::RemoveSource(int index) {
  // Called only for its throw; erasing at a bad index would be undefined behaviour.
  At(index, "RemoveSource");
  sources.erase(sources.begin() + index);
}

ConstraintSource FollowConstraint::GetSource(int index) const { return At(index, "GetSource").source; }

void FollowConstraint::SetSource(int index, const ConstraintSource& source) { At(index, "SetSource").source = source; }

void FollowConstraint::SetTranslationOffset(int index, glm::vec3 offset) {
  At(index, "SetTranslationOffset").translationOffset = offset;
}

glm::vec3 FollowConstraint::GetTranslationOffset(int index) const {
  return At(index, "GetTranslationOffset").translationOffset;
}

void FollowConstraint::SetRotationOffset(int index, glm::vec3 eulerDegrees) {
  At(index, "SetRotationOffset").rotationOffset = eulerDegrees;
}

glm::vec3 FollowConstraint::GetRotationOffset(int index) const { return At(index, "GetRotationOffset").rotationOffset; }

void FollowConstraint::LateUpdate() { EvaluateThisFrame(); }

// Runs at most once per frame, from LateUpdate or earlier from a follower. If C follows B and C
// comes first, C evaluates B and then itself; B's own LateUpdate later returns at the stamp.
void FollowConstraint::EvaluateThisFrame() {
  const std::int64_t frame = GetWorld().time.frameCount;
  if (evaluatedFrame == frame) return;
  // Stamped before visiting the leaders, so a loop of constraints ends instead of recursing.
  evaluatedFrame = frame;
  if (!constraintActive || !IsActiveAndEnabled()) return;
  // A leader that is itself constrained (or sits under a constrained object) settles first.
  for (const Entry& e : sources) {
    // Starts at the source itself and climbs to the root, since a constrained ancestor moves the
    // source's world pose too.
    for (Transform* t = e.source.sourceTransform.Get(); t; t = t->GetParent()) {
      for (FollowConstraint* leader : t->GetGameObject().GetComponents<FollowConstraint>())
        if (leader != this && leader->HasStarted()) leader->EvaluateThisFrame();
    }
  }
  Apply();
}

// Sums the weighted poses, then writes only the constrained axes. It neither reads nor sets the
// frame stamp and does not update leaders, so a direct call uses their poses as they stand.
void FollowConstraint::Apply() {
  if (!constraintActive || !IsActiveAndEnabled()) return;
  float totalWeight = 0.0f;
  glm::vec3 position(0.0f);
  // All zeros, not the identity, which would count as an extra source with no turn.
  glm::quat rotationSum(0.0f, 0.0f, 0.0f, 0.0f);
  glm::quat firstRotation(1.0f, 0.0f, 0.0f, 0.0f);
  for (const Entry& e : sources) {
    const Transform* source = e.source.sourceTransform.Get();
    // Written as a negated test so a NaN weight is skipped too, instead of spoiling the sums.
    if (!source || source->IsBeingDestroyed() || !(e.source.weight > 0.0f)) continue;
    const float w = e.source.weight;
    const glm::quat sourceRotation = source->GetRotation();
    position += w * (source->GetPosition() + sourceRotation * e.translationOffset);
    glm::quat r = sourceRotation * math::Euler(e.rotationOffset);
    // q and -q are the same turn; keep every term on the first one's side so they do not cancel.
    if (totalWeight == 0.0f)
      firstRotation = r;
    else if (glm::dot(firstRotation, r) < 0.0f)
      r = -r;
    rotationSum = rotationSum + r * w;
    totalWeight += w;
  }
  // Without a usable source the divisions below would give NaN, so the pose is left as it is.
  if (totalWeight <= 0.0f) return;

  Transform& t = GetTransform();
  if (constrainTranslation[0] || constrainTranslation[1] || constrainTranslation[2]) {
    // Weights need not add up to 1: sources at x = 0 and x = 8 with weights 1 and 3 give 24 / 4 =
    // 6.
    const glm::vec3 target = position / totalWeight;
    glm::vec3 p = t.GetPosition();
    for (int i = 0; i < 3; ++i)
      if (constrainTranslation[i]) p[i] = target[i];
    t.SetPosition(p);
  }
  if (constrainRotation[0] || constrainRotation[1] || constrainRotation[2]) {
    // Normalizing removes the total weight, so no division is needed. The sum cannot be zero,
    // because every term was kept on the first one's side.
    const glm::quat target = glm::normalize(rotationSum);
    if (constrainRotation[0] && constrainRotation[1] && constrainRotation[2]) {
      t.SetRotation(target);
    } else {
      // For yaw alone, a current (10, 20, 0) and a target (30, 90, 5) give (10, 90, 0).
      glm::vec3 euler = math::EulerAngles(t.GetRotation());
      const glm::vec3 targetEuler = math::EulerAngles(target);
      for (int i = 0; i < 3; ++i)
        if (constrainRotation[i]) euler[i] = targetEuler[i];
      t.SetRotation(math::Euler(euler));
    }
  }
}

// Writes the switch and the source count only, not the sources or their offsets.
void FollowConstraint::Dump(nlohmann::json& out) const {
  out["constraintActive"] = constraintActive;
  out["sourceCount"] = SourceCount();
}

}  // namespace engine
