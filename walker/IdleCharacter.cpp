// IdleCharacter: pickups, the shelf sign, the hand-over in a release area and the money burst.
#include "walker/IdleCharacter.h"

#include <nlohmann/json.hpp>

#include "delivery/BallMovement.h"
#include "delivery/BoxPool.h"
#include "economy/MoneyManager.h"
#include "platform/Collider.h"
#include "platform/Tweens.h"
#include "shell/Tags.h"
#include "shell/Vibrations.h"

namespace {
// Handles what the walker touches: a money pickup becomes a wallet step, the shelf area can raise
// the full-stack sign, and a release area empties the stack into the pool. Start has to run before
// a release, since it looks up the pool used there. Purchase zones reach the walker through
// FindPlayer and call InstantiateMoney after charging the wallet.
constexpr const char* kStackPoint = "MoneyStackPoint";
// A burst has long finished by then; the clone only has to be cleared away.
constexpr float kBurstLifetime = 3.0f;
constexpr float kReleaseJumpPower = 1.0f;
constexpr float kReleaseJumpSeconds = 0.5f;
}  // namespace

void IdleCharacter::Start() {
  ballStackPoint = GetGameObject().Child(kStackPoint);
  pool = GetWorld().FindObjectOfType<BoxPool>();
}

void IdleCharacter::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& o = other.GetGameObject();
  if (o.CompareTag(Tags::Money)) {
    Vibrations::Light();
    SetMoney(other);
  }
  if (o.CompareTag(Tags::RafBallArea) && stackingBallList.Count() == maxBallCount) fullText->SetActive(true);
  if (o.CompareTag(Tags::ReleaseArea)) ReleaseBalls(other);
}

void IdleCharacter::OnTriggerExit(engine::Collider& other) {
  if (other.GetGameObject().CompareTag(Tags::RafBallArea)) fullText->SetActive(false);
}

void IdleCharacter::SetMoney(engine::Collider& other) {
  engine::GameObject& pickup = other.GetGameObject();
  // Read before Destroy, because the wallet call below still needs the spot where the pickup lay.
  const glm::vec3 where = pickup.GetTransform().GetPosition();
  GetWorld().Destroy(pickup);
  MoneyManager::Instance()->CreateMoney(1, true, where);
}

// Sends the whole stack off within one call, with no wait between balls. An empty stack starts the
// loop at -1 and nothing happens.
void IdleCharacter::ReleaseBalls(engine::Collider& area) {
  const glm::vec3 target = area.GetTransform().GetPosition();
  // Top first, so the stack empties the way it was built.
  for (int i = stackingBallList.Count() - 1; i >= 0; --i) {
    // Held in its own Ref, since RemoveAt below drops the list's entry while the pool's routine
    // still needs the ball.
    const engine::Ref<engine::GameObject> ball = stackingBallList[i];
    GetWorld().Destroy(ball->GetComponentChecked<BallMovement>());
    engine::Tweens::Jump(ball->GetTransform(), target, kReleaseJumpPower, 1, kReleaseJumpSeconds)
        .SetEase(engine::Ease::Linear);
    // Going down keeps the remaining indexes valid: with three balls, removing 2, then 1, then 0
    // shifts nothing still to be visited.
    stackingBallList.RemoveAt(i);
    // Runs here, not on the pool: the walker owns the hand-over.
    StartRoutine(pool->ReleaseBox(ball));
  }
}

void IdleCharacter::InstantiateMoney() {
  engine::World& world = GetWorld();
  engine::GameObject& burst =
      world.Instantiate(*moneyInstantiateSystem, GetTransform().GetPosition(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The clone is switched on explicitly, so the template itself can stay inactive in the scene.
  burst.SetActive(true);
  world.Destroy(burst, kBurstLifetime);
}

engine::GameObject& IdleCharacter::FindPlayer(const engine::World& world) {
  engine::GameObject* player = world.Find(kPlayerName);
  if (!player)
    throw engine::SceneContentError(std::string("no active object named \"") + kPlayerName +
                                    "\"; the walker area needs its walker");
  return *player;
}

void IdleCharacter::Dump(nlohmann::json& out) const {
  out["stackCount"] = stackingBallList.Count();
  out["maxBallCount"] = maxBallCount;
  if (const engine::GameObject* sign = fullText.Get()) out["fullTextShown"] = sign->IsActiveSelf();
}
