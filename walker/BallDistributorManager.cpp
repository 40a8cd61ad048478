// BallDistributorManager: copying a shelf ball onto the top of the walker's stack.
#include "walker/BallDistributorManager.h"

#include <nlohmann/json.hpp>

#include "delivery/BallMovement.h"
#include "platform/Tweens.h"
#include "walker/IdleCharacter.h"

// Each GetBall call clones a shelf ball, parents the clone to the walker's stack point, lists it
// in IdleCharacter's stack and starts its hop. SetNull and a BallMovement then take over the
// clone, while the shelf ball stays as it was. Start has to run first, because GetBall reaches the
// stack through the reference found there.
void BallDistributorManager::Start() { idleMoneyManager = GetWorld().FindObjectOfType<IdleCharacter>(); }

void BallDistributorManager::GetBall(glm::vec3 pos) {
  engine::GameObject* source = nullptr;
  for (const engine::Ref<engine::GameObject>& ball : rafBalls)
    if (ball->IsActiveInHierarchy()) {
      source = ball.Get();
      break;
    }
  if (!source) return;

  engine::GameObject& copy =
      GetWorld().Instantiate(*source, source->GetTransform().GetPosition(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  engine::Transform& t = copy.GetTransform();
  t.SetPosition(pos);
  engine::Transform& stackPoint = idleMoneyManager->ballStackPoint->GetTransform();
  t.SetParent(&stackPoint, true);
  idleMoneyManager->stackingBallList.push_back(engine::Ref<engine::GameObject>(copy));
  // Counted after the push, so the new ball is included: an empty stack gives n = 1, which adds
  // one kBallHeight (7.6) to the hop's target and becomes the follower's index.
  const int n = idleMoneyManager->stackingBallList.Count();

  const float height = stackPoint.GetPosition().y + static_cast<float>(n) * kBallHeight;
  engine::Tweens::LocalJump(t, glm::vec3(0.0f, height, 0.0f), kHandOverJumpPower, 1, kHandOverSeconds);
  StartRoutine(SetNull(engine::Ref<engine::GameObject>(copy)));

  BallMovement& follow = copy.AddComponent<BallMovement>();
  follow.index = n;
  follow.followedCube = engine::Ref<engine::Transform>(stackPoint);
}

engine::Routine BallDistributorManager::SetNull(engine::Ref<engine::GameObject> ball) {
  co_await engine::Wait(kHandOverSeconds);
  ball->GetTransform().SetParent(nullptr, true);
}

void BallDistributorManager::Dump(nlohmann::json& out) const {
  int active = 0;
  // Validity is tested before the ball is touched, so a destroyed entry still counts in shelfBalls
  // but not as active: three entries with one destroyed and one hidden give 3 and 1.
  for (const engine::Ref<engine::GameObject>& ball : rafBalls)
    if (ball.Valid() && ball->IsActiveInHierarchy()) ++active;
  out["shelfBalls"] = rafBalls.Count();
  out["activeShelfBalls"] = active;
}
