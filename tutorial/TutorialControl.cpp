// TutorialControl: the step table of the courier tutorial. Only steps 4, 6 and 8 are saved when
// reached, so a restart resumes from the last of them that was.
#include "tutorial/TutorialControl.h"

#include <nlohmann/json.hpp>

#include "economy/Key.h"
#include "economy/UpgradeSystemBaseManager.h"
#include "fleet/GManager.h"
#include "fleet/SpeedUp.h"
#include "platform/Prefs.h"
#include "platform/Text.h"

namespace {
// Everything here turns on one step number, GManager's tutCount. Awake fills it from the prefs,
// and Start finds the upgrade panel that Update and Tutorial both read. Update only switches
// purchase hints on; Tutorial switches them off, at a step or with a move to a step where Update
// no longer shows them. Tutorial leaves steps 0, 1 and 6 as they are, so the counter has to be
// moved elsewhere to get past them.
constexpr const char* kTutControl = "tutControl";
constexpr const char* kSpeedHint = "TapTapSpeed";
constexpr const char* kAddHint = "TapTapAdd";
constexpr const char* kMergeHint = "TapTapMerge";
constexpr const char* kIncomeHint = "TapTapIncomeAddPath";
constexpr const char* kPathHint = "TapTapAddPath";
constexpr const char* kSlideHint = "TutSlideCamera";
}  // namespace

void TutorialControl::Awake() {
  engine::World& world = GetWorld();
  gman = world.FindObjectOfType<GManager>();
  speedUp = world.FindObjectOfType<SpeedUp>();
  engine::Prefs& prefs = world.prefs();
  // Seeds step 0 only when nothing is stored, so a later launch keeps its progress.
  if (!prefs.HasKey(kTutControl)) prefs.SetInt(kTutControl, 0);
  gman->tutCount = prefs.GetInt(kTutControl);
}

void TutorialControl::Start() { upgradeBase = GetWorld().FindObjectOfType<UpgradeSystemBaseManager>(); }

void TutorialControl::Update() {
  const float money = GetWorld().prefs().GetFloat(Key::Money);
  struct Hint {
    engine::Ref<engine::GameObject> button;
    engine::Ref<engine::Text> price;
    const char* name;
    int fromStep, toStep;
  };
  const Hint hints[4] = {
      {upgradeBase->upgrade1GameObject, upgradeBase->upgrade1MoneyText, kAddHint, 0, 1},
      {upgradeBase->upgrade2GameObject, upgradeBase->upgrade2MoneyText, kMergeHint, 3, 3},
      {upgradeBase->upgrade3GameObject, upgradeBase->upgrade3MoneyText, kIncomeHint, 4, 4},
      {upgradeBase->upgrade4GameObject, upgradeBase->upgrade4MoneyText, kPathHint, 5, 5},
  };
  for (const Hint& h : hints) {
    // A label without a whole number ends this frame's tests here.
    const int price = UpgradeSystemBaseManager::ReadPrice(*h.price);
    const int step = gman->tutCount;
    // Both ends of the range count and an exact price is enough: at step 3 with money 50 and price
    // 50 the merge hint appears. Spending the money afterwards does not hide it here.
    if (money >= static_cast<float>(price) && gman->isGameActive && step >= h.fromStep && step <= h.toStep)
      h.button->Child(h.name).SetActive(true);
  }
}

void TutorialControl::Tutorial() {
  // A reference, so the assignments below land in GManager, where SaveStep reads the value back;
  // with a copy the old step would be saved.
  int& step = gman->tutCount;
  switch (step) {
    case 0: GetGameObject().Child(kSpeedHint).SetActive(true); break;
    case 2:
      upgradeBase->upgrade1GameObject->Child(kAddHint).SetActive(false);
      step = 3;
      break;
    case 3:
      upgradeBase->upgrade2GameObject->Child(kMergeHint).SetActive(false);
      step = 4;
      SaveStep();
      break;
    case 4:
      upgradeBase->upgrade3GameObject->Child(kIncomeHint).SetActive(false);
      // Not saved: quitting at step 5 leaves 4 in the prefs, so the next launch offers the income
      // hint again.
      step = 5;
      break;
    case 5:
      upgradeBase->upgrade4GameObject->Child(kPathHint).SetActive(false);
      step = 6;
      SaveStep();
      break;
    case 7:
      GetGameObject().Child(kSlideHint).SetActive(true);
      StartRoutine(SlideTutClose());
      // Set and saved without waiting for the routine, so quitting while the slide hint is up does
      // not replay it.
      step = kFinished;
      SaveStep();
      break;
    default:
      // 1 and 6 wait for the fleet; 8 and above are past the end.
      break;
  }
}

engine::Routine TutorialControl::SlideTutClose() {
  co_await engine::Wait(kSlideHintTime);
  GetGameObject().Child(kSlideHint).SetActive(false);
}

void TutorialControl::SaveStep() { GetWorld().prefs().SetInt(kTutControl, gman->tutCount); }

void TutorialControl::Dump(nlohmann::json& out) const {
  if (const GManager* g = gman.Get()) out["tutCount"] = g->tutCount;
  nlohmann::json shown = nlohmann::json::array();
  // A missing parent or hint is left out of the list, so a dump taken before Start has found the
  // panel still works.
  auto note = [&](const engine::GameObject* parent, const char* name) {
    if (!parent) return;
    if (const engine::GameObject* hint = parent->FindChild(name); hint && hint->IsActiveSelf()) shown.push_back(name);
  };
  note(&GetGameObject(), kSpeedHint);
  if (const UpgradeSystemBaseManager* panel = upgradeBase.Get()) {
    note(panel->upgrade1GameObject.Get(), kAddHint);
    note(panel->upgrade2GameObject.Get(), kMergeHint);
    note(panel->upgrade3GameObject.Get(), kIncomeHint);
    note(panel->upgrade4GameObject.Get(), kPathHint);
  }
  note(&GetGameObject(), kSlideHint);
  out["hintsShown"] = std::move(shown);
}
