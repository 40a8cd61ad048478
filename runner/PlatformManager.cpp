// PlatformManager: joining, the lateral follow, the pickup pulse, throwing and deleting. Chain
// positions are read from MainPlatformManager's list at each use, never cached.
#include "runner/PlatformManager.h"

#include <nlohmann/json.hpp>

#include "economy/MoneyManager.h"
#include "platform/Collider.h"
#include "platform/MathUtil.h"
#include "platform/Tweens.h"
#include "runner/MainPlatformManager.h"
#include "shell/SoundManager.h"
#include "shell/Tags.h"
#include "shell/Vibrations.h"

namespace {

constexpr float kPulseScalePlayer = 1.2f;
constexpr float kPulseScalePlatform = 1.5f;
constexpr float kPulseDuration = 0.1f;
constexpr float kPulseStep = 0.03f;

// A throw lands ahead on the track: x is drawn from -4..5 (an absolute lane, whatever the
// platform's own x), z from 7..13 units ahead.
constexpr int kThrowXFrom = -4;
constexpr int kThrowXToExclusive = 6;
constexpr int kThrowAheadFrom = 7;
constexpr int kThrowAheadToExclusive = 14;
constexpr float kThrowJumpPower = 2.0f;
constexpr int kThrowJumps = 2;
constexpr float kThrowDuration = 0.5f;

engine::FollowConstraint& ConstraintOf(const engine::Transform& t) {
  return t.GetGameObject().GetComponentChecked<engine::FollowConstraint>();
}

PlatformManager& ManagerOf(const engine::Transform& t) {
  return t.GetGameObject().GetComponentChecked<PlatformManager>();
}

// Points `constraint` at `source` alone, one unit ahead of it, and switches it on.
void FollowOneAhead(engine::FollowConstraint& constraint, const engine::ConstraintSource& source) {
  // The offset below is set for source 0, so the constraint must hold no source when this is
  // called, or the offset would land on an older one.
  constraint.AddSource(source);
  constraint.SetTranslationOffset(0, PlatformManager::kFollowOffset);
  constraint.SetEnabled(true);
}

}  // namespace

void PlatformManager::Awake() {
  engine::GameObject* found = GetWorld().FindWithTag(Tags::Player);
  if (!found)
    throw engine::SceneContentError("PlatformManager on \"" + GetGameObject().name +
                                    "\": no active object is tagged \"Player\"; tag the runner's player");
  player = found->GetTransform();
  mainPlatformManager = found->GetComponentChecked<MainPlatformManager>();
}

void PlatformManager::Update() {
  engine::Transform& t = GetTransform();
  const glm::vec3 position = t.GetPosition();
  // Only x differs from the current position, so the smoothing leaves y and z to whatever else
  // moves the platform.
  const glm::vec3 target{player->GetPosition().x, position.y, position.z};
  // velocity carries the smoothing state from frame to frame; movementTime sets the lag, which is
  // longer further along the chain.
  t.SetPosition(engine::math::SmoothDamp(position, target, velocity, movementTime, engine::math::kInfinity,
                                         GetWorld().time.deltaTime));
}

void PlatformManager::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& touched = other.GetGameObject();
  // Only the chain side collects; a loose platform never collects another.
  if (!touched.CompareTag(Tags::Platform) || GetGameObject().CompareTag(Tags::Platform)) return;
  // Retagged first, so a second chained element touching it in the same step leaves it alone.
  touched.tag = Tags::Untagged;
  // The newcomer joins directly ahead of the element that touched it, which need not be the
  // chain's end.
  ParentCons(touched);
  MoneyManager::Instance()->CreateMoney(1, false);
}

// Callers take a negative result to mean that this object is not in the chain.
int PlatformManager::ChainIndex() const {
  return mainPlatformManager->platformList.IndexOf(engine::Ref<engine::Transform>(GetTransform()));
}

void PlatformManager::RefreshMovementTimes() {
  engine::List<engine::Ref<engine::Transform>>& list = mainPlatformManager->platformList;
  // Starts at 1 because element 0 is the player. Position 3 gets 3 * 0.05 = 0.15.
  for (int k = 1; k < list.Count(); ++k) ManagerOf(*list[k]).movementTime = static_cast<float>(k) * kLagPerPosition;
}

// With chain [player, A, B] and C touching A, index is 1: C goes in at 2, giving [player, A, C,
// B]. B drops A and follows C, and C follows A. When the toucher is last, no follower needs
// rewiring.
void PlatformManager::ParentCons(engine::Ref<engine::GameObject> platform) {
  engine::List<engine::Ref<engine::Transform>>& list = mainPlatformManager->platformList;
  const int index = ChainIndex();
  if (index < 0) return;
  engine::Transform& joining = platform->GetTransform();
  // Enabling starts the lateral follow in Update and also makes ChainedPlatform::Of count the
  // platform as chained.
  ManagerOf(joining).SetEnabled(true);
  cs.sourceTransform = GetTransform();
  if (index == list.Count() - 1) {
    list.push_back(joining);
  } else {
    // Inserted between this object and the element that followed it, which now follows the newcomer.
    const engine::Ref<engine::Transform> next = list[index + 1];
    // next had to be read before this insert, because afterwards index + 1 is the newcomer itself.
    list.Insert(index + 1, joining);
    cs2.sourceTransform = joining;
    cs2.weight = 1;
    engine::FollowConstraint& nextConstraint = ConstraintOf(*next);
    // The old source must go before the new one is added, so that the newcomer becomes source 0
    // and gets the offset.
    if (nextConstraint.SourceCount() >= 1) nextConstraint.RemoveSource(0);
    FollowOneAhead(nextConstraint, cs2);
    nextConstraint.constraintActive = false;
    nextConstraint.constraintActive = true;
  }
  Vibrations::Selection();
  SoundManager::Play(SoundType::BoxDrop);
  cs.weight = 1;
  engine::FollowConstraint& constraint = ConstraintOf(joining);
  FollowOneAhead(constraint, cs);
  constraint.constraintActive = true;
  // An insert in the middle moves the elements ahead of it up one position, so the lags are
  // renewed for the whole chain, the newcomer included.
  RefreshMovementTimes();
  StartRoutine(AtmRushScale());
}

engine::Transform& PlatformManager::PlayerParent() const {
  engine::Transform* parent = player->GetParent();
  if (!parent)
    throw engine::SceneContentError("PlatformManager: the player \"" + player->GetGameObject().name +
                                    "\" has no parent object for the pickup pulse to scale; give it one");
  return *parent;
}

// Counts i up but reads from the back of the list, ending at element 0. The count and the element
// are looked up again on each pass, since the chain can change during the wait. In an unchanged
// chain of four, growth starts at about 0, 0.03, 0.06 and 0.09 seconds.
engine::Routine PlatformManager::AtmRushScale() {
  for (int i = 0; i <= mainPlatformManager->platformList.Count() - 1; ++i) {
    engine::List<engine::Ref<engine::Transform>>& list = mainPlatformManager->platformList;
    const engine::Ref<engine::Transform> element = list[list.Count() - 1 - i];
    // The player is pulsed through its parent, which PlayerPulseRoot keeps centred on it;
    // platforms are scaled directly.
    const bool isPlayer = element == player;
    if (isPlayer)
      engine::Tweens::Scale(PlayerParent(), kPulseScalePlayer, kPulseDuration);
    else
      engine::Tweens::Scale(*element, kPulseScalePlatform, kPulseDuration);
    // The platform may be destroyed during this wait, hence the Valid check before it is scaled
    // back.
    co_await engine::Wait(kPulseStep);
    if (isPlayer)
      engine::Tweens::Scale(PlayerParent(), 1.0f, kPulseDuration);
    else if (element.Valid())
      engine::Tweens::Scale(*element, 1.0f, kPulseDuration);
  }
}

// Leaves the chain's list alone: the caller must erase the entry, as ThrowPlatforms does. The
// Platform tag makes it collectable again, and the disabled manager stops Update from pulling it
// sideways and keeps track triggers from treating it as chained.
void PlatformManager::ThrowThis() {
  engine::GameObject& self = GetGameObject();
  self.tag = Tags::Platform;
  SetEnabled(false);
  engine::Collider& collider = self.GetComponentChecked<engine::Collider>();
  collider.SetEnabled(false);
  // Released before the jump starts, so the constraint does not hold the platform to its old place
  // while the tween moves it.
  DeactivateParentConstraint();
  engine::Transform& t = GetTransform();
  const glm::vec3 position = t.GetPosition();
  engine::Random& random = GetWorld().random();
  // x is drawn before z.
  const float x = static_cast<float>(random.Range(kThrowXFrom, kThrowXToExclusive));
  // The upper bound is exclusive, so a platform at z 20 lands between 27 and 33.
  const float ahead = static_cast<float>(random.Range(kThrowAheadFrom, kThrowAheadToExclusive));
  const glm::vec3 landing{x, position.y, position.z + ahead};
  Vibrations::Rigid();
  SoundManager::Play(SoundType::Boost);
  // Collectable again only once it is down.
  const engine::Ref<engine::Collider> landed(collider);
  // The callback runs after this function has returned, so it captures its own Ref by value and
  // not the local reference.
  engine::Tweens::Jump(t, landing, kThrowJumpPower, kThrowJumps, kThrowDuration).OnComplete([landed] {
    landed->SetEnabled(true);
  });
}

// In [player, A, B, C], a call on B has index 2: B and C are thrown and [player, A] remains. The
// elements left keep their positions, so their lags need no renewal.
void PlatformManager::ThrowPlatforms() {
  engine::List<engine::Ref<engine::Transform>>& list = mainPlatformManager->platformList;
  const int index = ChainIndex();
  if (index < 0) return;
  // A copy: each throw only touches its own platform, but the list is the chain's, not ours.
  const engine::List<engine::Ref<engine::Transform>> thrown(list.begin() + index, list.end());
  for (const engine::Ref<engine::Transform>& element : thrown) ManagerOf(*element).ThrowThis();
  list.erase(list.begin() + index, list.end());
}

void PlatformManager::ThrowPlatformsForMoneyDoor() {
  engine::List<engine::Ref<engine::Transform>>& list = mainPlatformManager->platformList;
  const int index = ChainIndex();
  if (index < 0) return;
  // Starts one past this platform, which is destroyed and not thrown; the erase below still begins
  // at index, so it leaves the list too.
  const engine::List<engine::Ref<engine::Transform>> thrown(list.begin() + index + 1, list.end());
  for (const engine::Ref<engine::Transform>& element : thrown) ManagerOf(*element).ThrowThis();
  list.erase(list.begin() + index, list.end());
  GetWorld().Destroy(GetGameObject());
}

// Takes out only the list entry: unlike DeletePlatform, it neither rewires the follower nor renews
// the lags.
void PlatformManager::DeleteThis() {
  mainPlatformManager->platformList.Remove(engine::Ref<engine::Transform>(GetTransform()));
  Vibrations::Warning();
  SoundManager::Play(SoundType::NotEnoughMoney);
  GetWorld().Destroy(GetGameObject());
}

// In [player, A, B, C], deleting A makes B follow the player. The list becomes [player, B, C],
// with lags 0.05 and 0.10. A platform that is not in the chain is just destroyed.
void PlatformManager::DeletePlatform() {
  engine::List<engine::Ref<engine::Transform>>& list = mainPlatformManager->platformList;
  const int index = ChainIndex();
  // The last element has no follower, and nobody else's position changes, so removing the entry is
  // enough.
  if (index >= 0 && index == list.Count() - 1) {
    list.RemoveAt(index);
  } else if (index >= 0) {
    const engine::Ref<engine::Transform> next = list[index + 1];
    const engine::Ref<engine::Transform> previous = list.At(index - 1);
    engine::FollowConstraint& nextConstraint = ConstraintOf(*next);
    // Switched off while its source is swapped; FollowOneAhead turns it on again.
    nextConstraint.SetEnabled(false);
    nextConstraint.RemoveSource(0);
    PlatformManager& nextManager = ManagerOf(*next);
    nextManager.cs.sourceTransform = previous;
    nextManager.cs.weight = 1;
    FollowOneAhead(nextConstraint, nextManager.cs);
    nextConstraint.constraintActive = true;
    // Both neighbours were looked up by index before this removal shifts the positions, and the
    // lags are renewed only after it.
    list.RemoveAt(index);
    RefreshMovementTimes();
  }
  GetWorld().Destroy(GetGameObject());
}

void PlatformManager::DeactivateParentConstraint() {
  engine::FollowConstraint& constraint = GetGameObject().GetComponentChecked<engine::FollowConstraint>();
  constraint.constraintActive = false;
  // Leaves the constraint without its old source, so a later ParentCons can add the new one as
  // source 0.
  constraint.RemoveSource(0);
  constraint.SetEnabled(false);
}

void PlatformManager::Dump(nlohmann::json& out) const {
  // Stays -1 when the chain reference is not set, so a dump also works before Awake has found the
  // player.
  int index = -1;
  if (const MainPlatformManager* main = mainPlatformManager.Get())
    index = main->platformList.IndexOf(engine::Ref<engine::Transform>(GetTransform()));
  out["index"] = index;
  out["movementTime"] = movementTime;
}
