// SiraControl: keeps eight customers lined up, serves the head one from the ground stack every
// 0.8 s, sends it off along the exit route and refills the queue from the start point.
#include "delivery/SiraControl.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "delivery/DeliveryCount.h"
#include "fleet/GManager.h"
#include "platform/Animator.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/SkinnedMeshRenderer.h"
#include "platform/Tweens.h"

namespace {

// Runs an endless cycle of customers at one delivery point. Start fills the queue through GoToRef,
// which hands over to SirayaDiz to move everyone to a slot, while a repeating timer looks for an
// active ground package for the head customer. Serving removes that customer from _Human and
// starts GoToRef again for a replacement. groundBoxes is shared with the motors: MotorControl adds
// a package when it reserves one and activates it later, and ElineVer takes it out, which frees it
// for another delivery.
void SetControl(engine::GameObject& customer, int value) {
  customer.GetComponentChecked<engine::Animator>().SetInteger("Control", value);
}

}  // namespace

void SiraControl::Start() {
  engine::World& world = GetWorld();
  engine::Prefs& prefs = world.prefs();
  const std::string openKey = "isDeliveryOpen" + std::to_string(deliveryID);
  // The first delivery point is open from the first launch; the others wait for the income upgrade.
  if (deliveryID == 0)
    prefs.SetInt(openKey, 1);
  else if (!prefs.HasKey(openKey))
    prefs.SetInt(openKey, 0);

  // refRot and gman are set before GoToRef starts, because every clone is made from gman's
  // template and turned by refRot.y.
  refRot = GetGameObject().Child("refRot").GetTransform().GetEulerAngles();
  gman = world.FindObjectOfType<GManager>();
  deliveryCount = world.FindObjectOfType<DeliveryCount>();
  StartRoutine(GoToRef(0));
  InvokeRepeating([this] { CheckBoxesIfMusteriAreThere(); }, 0.8f, 0.8f);
}

engine::Routine SiraControl::GoToRef(int count) {
  // count is the number of customers already in line when the routine starts: 0 from Start gives 8
  // clones, and 7 after a departure gives 8 - 7 = 1.
  for (int k = 0; k < kQueueLength - count; ++k) {
    const glm::vec3 start = GetGameObject().Child("StartPoint").GetTransform().GetPosition();
    engine::GameObject& customer =
        GetWorld().Instantiate(*gman->_Human[0], start, engine::math::Euler(glm::vec3(0.0f, refRot.y, 0.0f)), nullptr);
    _Human.push_back(engine::Ref<engine::GameObject>(customer));
    co_await engine::Wait(0.1f);
  }
  StartRoutine(SirayaDiz());
}

// A customer's slot is its current index in _Human, so once the head has left, the customer from
// index 1 sits at index 0 and moves up to refPos[0]. Starts are 0.05 s apart: the eighth begins
// after about 0.35 s and arrives 0.3 s later.
engine::Routine SiraControl::SirayaDiz() {
  for (int i = 0; i < kQueueLength; ++i) {
    // A departure during the line-up shortens the queue; the line-up it starts takes over.
    if (i >= _Human.Count()) co_return;
    // The callback below keeps this handle rather than the index, since _Human may have shifted by
    // the time the move ends.
    engine::Ref<engine::GameObject> customer = _Human[i];
    SetControl(*customer, 1);
    const engine::Transform& slot = *refPos[i];
    engine::Tweens::Rotate(customer->GetTransform(), slot.GetEulerAngles(), 0.3f);
    engine::Tweens::Move(customer->GetTransform(), slot.GetPosition(), 0.3f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([customer] { SetControl(*customer, 0); });
    co_await engine::Wait(0.05f);
  }
}

void SiraControl::CheckBoxesIfMusteriAreThere() {
  if (_Human.empty()) return;
  engine::Ref<engine::GameObject> paket = GetPackageFromGround();
  // Only one package goes out per call, so three waiting packages need three calls, 0.8 s apart.
  if (paket.Valid()) ElineVer(_Human[0], paket);
}

void SiraControl::ElineVer(engine::Ref<engine::GameObject> Musteri, engine::Ref<engine::GameObject> paket) {
  // MotorControl gave the package the material of the delivered box; here it passes on to the
  // carried box and to the customer.
  const engine::Material colour = paket->GetComponentChecked<engine::MeshRenderer>().material;
  // Both steps are needed to free the package: inactive, it is no longer found by
  // GetPackageFromGround, and out of groundBoxes, it can be reserved again through
  // GetAvailablePacket.
  paket->SetActive(false);
  groundBoxes.Remove(paket);

  engine::GameObject& carried = Musteri->Child("box");
  carried.SetActive(true);
  carried.Child("Box").GetComponentChecked<engine::MeshRenderer>().material = colour;
  Musteri->Child("StickMan2").GetComponentChecked<engine::SkinnedMeshRenderer>().material = colour;
  MusteriyiGonder(Musteri);
}

void SiraControl::MusteriyiGonder(engine::Ref<engine::GameObject> musteri) {
  SetControl(*musteri, 2);
  // The nested callbacks hold handles instead of this, and look up each marker only when its leg
  // begins.
  engine::Ref<engine::GameObject> point(GetGameObject());
  engine::Ref<DeliveryCount> counter = deliveryCount;
  // Turn, walk to "RefGo", turn, walk out to "goPos"; each leg starts when the one before ends.
  engine::Tweens::Rotate(musteri->GetTransform(), refRot, 0.1f).OnComplete([musteri, point, counter] {
    const glm::vec3 refGo = point->Child("RefGo").GetTransform().GetPosition();
    engine::Tweens::Move(musteri->GetTransform(), refGo, 1.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([musteri, point, counter] {
          const glm::vec3 exitFacing = point->Child("goPos").GetTransform().GetEulerAngles();
          engine::Tweens::Rotate(musteri->GetTransform(), exitFacing, 0.1f).OnComplete([musteri, point, counter] {
            const glm::vec3 exit = point->Child("goPos").GetTransform().GetPosition();
            engine::Tweens::Move(musteri->GetTransform(), exit, 1.5f).SetEase(engine::Ease::Linear);
            // The delay outlasts the 1.5 s walk, so the customer disappears about 0.5 s after
            // reaching the exit.
            musteri->GetWorld().Destroy(musteri, 2.0f);
            // Counted when the last leg starts, about 0.1 + 1.5 + 0.1 = 1.7 s after the package
            // was handed over.
            counter->IncreaseDeliveredBoxesCount();
          });
        });
  });

  // Removed while the exit tweens still run, so the next check serves a new head, and before
  // Count() is read, so that GoToRef replaces the one who left.
  _Human.Remove(musteri);
  StartRoutine(GoToRef(_Human.Count()));
}

engine::Ref<engine::GameObject> SiraControl::GetPackageFromGround() {
  const engine::Transform& packages = StackBoxesParent->GetTransform();
  // Reservation runs from index 0 upwards and this scan from the top down, so with packages 0 to 2
  // active, package 2 goes first.
  for (int c = packages.ChildCount() - 1; c >= 0; --c) {
    engine::GameObject& package = packages.GetChild(c).GetGameObject();
    if (package.IsActiveSelf()) return engine::Ref<engine::GameObject>(package);
  }
  return {};
}

engine::Ref<engine::GameObject> SiraControl::GetAvailablePacket() {
  const engine::Transform& packages = StackBoxesParent->GetTransform();
  for (int c = 0; c < packages.ChildCount(); ++c) {
    engine::Ref<engine::GameObject> package(packages.GetChild(c).GetGameObject());
    // Membership decides, not the active flag: a reserved package stays inactive for 0.3 s and
    // would otherwise be given to a second box.
    if (!groundBoxes.Contains(package)) return package;
  }
  return {};
}

void SiraControl::ReleasePackageToGround() {
  const engine::Transform& packages = StackBoxesParent->GetTransform();
  for (int c = 0; c < packages.ChildCount(); ++c) {
    engine::Ref<engine::GameObject> package(packages.GetChild(c).GetGameObject());
    if (groundBoxes.Contains(package)) {
      package->SetActive(true);
      return;
    }
  }
}

void SiraControl::Dump(nlohmann::json& out) const {
  out["deliveryID"] = deliveryID;
  out["customers"] = _Human.Count();
  out["groundBoxes"] = groundBoxes.Count();
  // This can be lower than the groundBoxes count while reserved packages wait to be shown.
  int shown = 0;
  if (const engine::GameObject* packages = StackBoxesParent.Get())
    for (const engine::Transform* child : packages->GetTransform().Children())
      if (child->GetGameObject().IsActiveSelf()) ++shown;
  out["activePackages"] = shown;
}
