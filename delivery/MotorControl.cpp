// MotorControl: cash-in and box request at the depot, hand-over of boxes at delivery points, and
// the reveal of the money stacks that replace them. The wallet credits at the next depot visit.
#include "delivery/MotorControl.h"

#include <nlohmann/json.hpp>

#include "delivery/BallMovement.h"
#include "delivery/BoxPool.h"
#include "delivery/MoneysPool.h"
#include "delivery/SiraControl.h"
#include "economy/MoneyManager.h"
#include "fleet/GManager.h"
#include "fleet/MotorParent.h"
#include "fleet/SpeedUp.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/MeshRenderer.h"
#include "platform/Text.h"
#include "platform/Tweens.h"
#include "shell/NumberFormat.h"
#include "shell/SoundManager.h"
#include "shell/Tags.h"

namespace {

void RemoveBallMovement(engine::GameObject& item) {
  if (BallMovement* follow = item.GetComponent<BallMovement>()) item.GetWorld().Destroy(*follow);
}

}  // namespace

void MotorControl::Start() {
  engine::World& world = GetWorld();
  boxPool = world.FindObjectOfType<BoxPool>();
  speedUp = world.FindObjectOfType<SpeedUp>();
  moneyManager = world.FindObjectOfType<MoneyManager>();
  gman = world.FindObjectOfType<GManager>();
  mnysPool = world.FindObjectOfType<MoneysPool>();
  boxStackPoint = GetGameObject().Child("MoneyStackPoint");

  engine::Transform* root = GetTransform().GetParent();
  if (root == nullptr)
    throw engine::SceneContentError("MotorControl on \"" + GetGameObject().name +
                                    "\" has no motor root; a level model must be a child of the motor's MotorParent");
  MotorParent& record = root->GetGameObject().GetComponentChecked<MotorParent>();
  record.motorLevel = motorLevel;
  record.currentMotor = engine::Ref<engine::GameObject>(GetGameObject());
}

void MotorControl::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& volume = other.GetGameObject();
  if (volume.CompareTag(Tags::RafBallArea))
    MoneyToUI(engine::Ref<engine::GameObject>(volume));
  else if (volume.CompareTag(Tags::ReleaseArea))
    StartRoutine(ReleaseHelper(engine::Ref<engine::GameObject>(volume)));
}

void MotorControl::MoneyToUI(engine::Ref<engine::GameObject> other) {
  int cashed = 0;
  for (int j = stackingBallList.Count() - 1; j >= 0; --j) {
    engine::GameObject& entry = *stackingBallList[j];
    if (!entry.CompareTag(Tags::Money)) continue;
    RemoveBallMovement(entry);
    stackingBallList.RemoveAt(j);
    entry.SetActive(false);
    mnysPool->_stackMoney.push_back(engine::Ref<engine::GameObject>(entry));
    moneyManager->CreateMoney(1, true);
    ++cashed;
  }

  if (cashed > 0) {
    // Look the spot up before taking a label, so a scene without "MoneyPoint" loses no label.
    engine::Transform* depot = other->GetTransform().GetParent();
    if (depot == nullptr)
      throw engine::SceneContentError("depot trigger \"" + other->name +
                                      "\" has no parent; its parent must hold the \"MoneyPoint\" child");
    const glm::vec3 labelAt = depot->FindChecked("MoneyPoint").GetPosition();
    // The money is already in the wallet; with no idle label left the visit just shows none.
    if (!mnysPool->_plusMoney.empty()) {
      engine::Ref<engine::GameObject> plus = mnysPool->GetPlusMoney();
      plus->GetTransform().SetPosition(labelAt);
      plus->SetActive(true);
      engine::Ref<MoneysPool> pools = mnysPool;
      engine::Tweens::MoveY(plus->GetTransform(), GetTransform().GetPosition().y + 15.0f, 0.4f)
          .OnComplete([pools, plus] {
            pools->_plusMoney.push_back(plus);
            plus->SetActive(false);
          });
      const float amount = static_cast<float>(cashed) * static_cast<float>(moneyManager->moneyObjectValue);
      plus->Child(0).GetComponentChecked<engine::Text>().text = "+" + NumberFormat::F0(amount) + "$";
    }
  }

  if (stackingBallList.Count() < maxBallCount) {
    other->Child("NewDepo").GetComponentChecked<engine::Animator>().Play("GarrageDoor");
    boxPool->GetBox(other->GetTransform().GetPosition(), engine::Ref<engine::GameObject>(GetGameObject()));
  }
}

engine::Routine MotorControl::ReleaseHelper(engine::Ref<engine::GameObject> other) {
  engine::Transform* point = other->GetTransform().GetParent();
  if (point == nullptr)
    throw engine::SceneContentError("delivery trigger \"" + other->name +
                                    "\" has no parent; its parent must carry the delivery point's SiraControl");
  engine::Ref<SiraControl> sira(&point->GetGameObject().GetComponentChecked<SiraControl>());
  if (stackingBallList.empty()) {
    StartBoxToMoney();
    co_return;
  }
  // Every index of the capacity is visited from the top down, whether an entry is there or not.
  for (int i = maxBallCount - 1; i >= 0; --i) {
    co_await engine::Wait(0.1f / static_cast<float>(maxBallCount));
    // One box that cannot be handed over (no money stack left, odd scene) must not end the
    // unloading: the box stays on the motor and the next index is tried.
    try {
      HandOver(i, other, sira);
    } catch (const std::exception& e) {
      GetWorld().ReportFailure("box hand-over", this, e);
    }
  }
  StartBoxToMoney();
}

void MotorControl::HandOver(int i, engine::Ref<engine::GameObject> other, engine::Ref<SiraControl> sira) {
  if (i >= stackingBallList.Count()) return;
  engine::Ref<engine::GameObject> box = stackingBallList[i];
  if (box->CompareTag(Tags::Money)) return;
  if (sira->groundBoxes.Count() >= sira->StackBoxesParent->GetTransform().ChildCount()) return;

  // Everything that can fail on scene content is looked up before anything is taken or moved.
  const BallMovement* follow = box->GetComponent<BallMovement>();
  const int idx = follow != nullptr ? follow->index : 0;
  const engine::Material boxcol = box->Child("Box").GetComponentChecked<engine::MeshRenderer>().material;
  engine::Transform& stackArea = other->GetTransform().FindChecked("StackArea");
  const engine::Transform* spots = stackArea.Find("Boxes");
  // A missing landing spot sends the box to the middle of the stack area instead.
  const glm::vec3 landing =
      (spots != nullptr && i < spots->ChildCount()) ? spots->GetChild(i).GetPosition() : stackArea.GetPosition();

  engine::Ref<engine::GameObject> money = mnysPool->GetStackMoney();
  money->GetTransform().SetPosition(box->GetTransform().GetPosition());
  money->SetActive(true);

  RemoveBallMovement(*box);
  engine::Tweens::Jump(box->GetTransform(), landing + glm::vec3(0.0f, 5.0f, 0.0f), 10.0f, 1, 0.3f)
      .SetEase(engine::Ease::Linear);
  stackingBallList.RemoveAt(i);
  StartRoutine(boxPool->ReleaseBox(box));
  SoundManager::Play(SoundType::BoxDrop);

  engine::Transform& stackPoint = boxStackPoint->GetTransform();
  money->GetTransform().SetParent(&stackPoint, true);
  stackingBallList.push_back(money);
  BallMovement& moneyFollow = money->AddComponent<BallMovement>();
  moneyFollow.motor = engine::Ref<engine::Transform>(GetTransform());
  moneyFollow.index = idx;
  moneyFollow.followedCube = engine::Ref<engine::Transform>(stackPoint);
  StartRoutine(ParentNull(money));

  engine::Ref<engine::GameObject> pck = sira->GetAvailablePacket();
  if (!pck.Valid()) return;
  // A valid package from GetAvailablePacket is never in groundBoxes yet.
  sira->groundBoxes.push_back(pck);
  StartRoutine(BoxToGroundDelay(boxcol, pck));
}

engine::Routine MotorControl::BoxToGroundDelay(engine::Material boxcol, engine::Ref<engine::GameObject> pck) {
  co_await engine::Wait(0.3f);
  pck->GetComponentChecked<engine::MeshRenderer>().material = boxcol;
  pck->SetActive(true);
}

engine::Routine MotorControl::ParentNull(engine::Ref<engine::GameObject> money) {
  co_await engine::Wait(0.12f);
  if (!money.Valid()) co_return;
  money->GetTransform().SetParent(nullptr, true);
  money->GetTransform().SetEulerAngles(glm::vec3(0.0f));
}

engine::Routine MotorControl::BoxToMoney() {
  if (stackingBallList.empty()) co_return;
  for (int j = stackingBallList.Count() - 1; j >= 0; --j) {
    co_await engine::Wait(0.1f);
    if (j >= stackingBallList.Count()) continue;
    engine::Ref<engine::GameObject> entry = stackingBallList[j];
    // A stack that cannot be revealed (destroyed, odd template) is skipped, the rest still show.
    try {
      if (!entry->CompareTag(Tags::Money)) continue;
      engine::Transform& t = entry->GetTransform();
      for (int c = 0; c + 1 < t.ChildCount(); ++c)
        t.GetChild(c).GetGameObject().GetComponentChecked<engine::MeshRenderer>().SetEnabled(true);
      entry->Child("NewMoneyVfx").SetActive(true);
    } catch (const std::exception& e) {
      GetWorld().ReportFailure("money stack reveal", this, e);
    }
  }
}

void MotorControl::StartBoxToMoney() { boxToMoneyRoutine = StartRoutine(BoxToMoney()); }

void MotorControl::StackOrderControl() {
  for (int k = 0; k < stackingBallList.Count(); ++k) stackingBallList[k]->GetComponentChecked<BallMovement>().index = k;
}

void MotorControl::IndexFixer() {}

void MotorControl::Dump(nlohmann::json& out) const {
  nlohmann::json cargo = nlohmann::json::array();
  for (const auto& entry : stackingBallList) {
    if (!entry.Valid())
      cargo.push_back("missing");
    else
      cargo.push_back(entry->CompareTag(Tags::Money) ? "money" : "box");
  }
  out["cargo"] = cargo;
  out["maxBallCount"] = maxBallCount;
  out["motorLevel"] = motorLevel;
}
