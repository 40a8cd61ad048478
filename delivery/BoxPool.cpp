// BoxPool: clones the boxes once, loads motors from the depot one box at a time and takes
// delivered boxes back. Boxes are lent and returned, never destroyed during play.
#include "delivery/BoxPool.h"

#include <nlohmann/json.hpp>

#include "delivery/BallMovement.h"
#include "delivery/MotorControl.h"
#include "platform/Tweens.h"
#include "shell/HapticManager.h"
#include "shell/SoundManager.h"

namespace {
// Vertical spacing of stacked boxes in the stack point's space.
constexpr float kBoxHeight = 7.6f;
}  // namespace

void BoxPool::Awake() { CreateBox(); }

void BoxPool::CreateBox() {
  engine::World& world = GetWorld();
  for (int n = 0; n < needleObjectPoolCount; ++n) {
    const int which = world.random().Range(0, _Boxes.Count());
    engine::GameObject& box = world.Instantiate(*_Boxes[which], nullptr);
    box.SetActive(false);
    _Pool.push_back(engine::Ref<engine::GameObject>(box));
  }
}

void BoxPool::GetBox(glm::vec3 pos, engine::Ref<engine::GameObject> motor) { StartRoutine(BoxDelay(motor, pos)); }

engine::Routine BoxPool::BoxDelay(engine::Ref<engine::GameObject> motor, glm::vec3 pos) {
  engine::Ref<MotorControl> control(&motor->GetComponentChecked<MotorControl>());
  // Read once: a motor that changes capacity mid-load keeps the old target for this visit.
  const int capacity = control->maxBallCount;
  BoxOrder(motor);
  co_await engine::Wait(0.4f);
  if (!motor.Valid()) co_return;

  int i = control->stackingBallList.Count();
  while (i < capacity && motor.Valid()) {
    if (_Pool.empty()) co_return;
    engine::Ref<engine::GameObject> box = _Pool.TakeFirst();
    if (!box.Valid()) {
      ++i;
      continue;
    }
    engine::Transform& boxTransform = box->GetTransform();
    engine::Transform& stackPoint = control->boxStackPoint->GetTransform();
    boxTransform.SetPosition(pos);
    boxTransform.SetParent(&stackPoint, true);
    control->stackingBallList.push_back(box);
    const int stackSize = control->stackingBallList.Count();

    const float height = stackPoint.GetPosition().y + static_cast<float>(stackSize) * kBoxHeight;
    engine::Tweens::LocalJump(boxTransform, glm::vec3(0.0f, height, 0.0f), 15.0f, 1, 0.4f);
    StartRoutine(SetNull(box));

    BallMovement& follow = box->AddComponent<BallMovement>();
    follow.motor = engine::Ref<engine::Transform>(motor->GetTransform());
    follow.index = stackSize;
    follow.followedCube = engine::Ref<engine::Transform>(stackPoint);
    box->SetActive(true);

    if (GetWorld().random().Range(0, 5) == 0) HapticManager::Haptic(HapticType::LightImpact);
    SoundManager::Play(SoundType::BoxDrop);
    // Spread over 0.1 s whatever the capacity, so every full load takes about as long.
    co_await engine::Wait(0.1f / static_cast<float>(capacity));
    ++i;
  }
}

void BoxPool::BoxOrder(engine::Ref<engine::GameObject> motor) {
  MotorControl& control = motor->GetComponentChecked<MotorControl>();
  if (control.stackingBallList.empty()) return;
  engine::Transform& slots = motor->GetTransform().FindChecked("MoneyStackPoint");
  for (int k = 0; k < control.stackingBallList.Count(); ++k) {
    engine::GameObject& item = *control.stackingBallList[k];
    const glm::vec3 slot = slots.GetChild(k).GetPosition();
    engine::Transform& t = item.GetTransform();
    t.SetPosition(glm::vec3(slot.x, slot.y, t.GetPosition().z));
    item.GetComponentChecked<BallMovement>().index = k + 1;
  }
}

engine::Routine BoxPool::ReleaseBox(engine::Ref<engine::GameObject> box) {
  // This routine runs on the caller's component, so reach the pool through a handle, not `this`.
  engine::Ref<BoxPool> self(this);
  co_await engine::Wait(0.3f);
  box->SetActive(false);
  self->_Pool.push_back(box);
  co_await engine::Wait(5.0f);
  engine::Transform& t = box->GetTransform();
  engine::Tweens::MoveY(t, t.GetPosition().y + 25.0f, 0.5f);
}

engine::Routine BoxPool::SetNull(engine::Ref<engine::GameObject> box) {
  co_await engine::Wait(0.5f);
  if (box.Valid()) box->GetTransform().SetParent(nullptr, true);
}

void BoxPool::StopCoroutineGet() { StopAllRoutines(); }

void BoxPool::Dump(nlohmann::json& out) const {
  out["poolCount"] = _Pool.Count();
  out["needleObjectPoolCount"] = needleObjectPoolCount;
}
