// Dormant courier pieces for the walker and runner scenes; see DormantCourierPieces.h.
#include "scenes/DormantCourierPieces.h"

#include <string>

#include "economy/UpgradeSystemManager.h"
#include "fleet/DepoManager.h"
#include "fleet/GManager.h"
#include "fleet/SpeedUp.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "scenes/CourierValues.h"
#include "scenes/SceneKit.h"
#include "shell/Tags.h"

namespace scenes {
namespace {
using engine::GameObject;
using engine::Ref;
using engine::World;

using kit::Node;
}  // namespace

// Upgrades 1 to 3 are priced by a starting price and a step per level, while upgrade 4 takes its
// prices from a list. The component is new on every call, so call this once per panel; the
// returned reference lets the caller set more fields on it.
UpgradeSystemManager& AddCourierUpgradePanel(GameObject& panel, int buttonCount) {
  namespace cv = courier::values;
  auto& upgrades = panel.AddComponent<UpgradeSystemManager>();
  upgrades.upgradeButtonCount = buttonCount;
  upgrades.upgrade1BeginMoney = cv::kMotorPrice;
  upgrades.upgrade1IncreasingMoneyAmountPerLevel = cv::kMotorPriceStep;
  upgrades.upgrade2BeginMoney = cv::kMergePrice;
  upgrades.upgrade2IncreasingMoneyAmountPerLevel = cv::kMergePriceStep;
  upgrades.upgrade3BeginMoney = cv::kIncomePrice;
  upgrades.upgrade3IncreasingMoneyAmountPerLevel = cv::kIncomePriceStep;
  // One entry per path price, kept in the order of kPathPrices, since this upgrade has no step to
  // compute a later price from.
  for (float price : cv::kPathPrices) upgrades.UpgMoneys4.push_back(price);
  // The four objects are looked up by name, so they must already hang under the panel when this
  // runs, and renaming a slot in its builder means renaming it here too.
  upgrades.upgrade1GameObject = panel.Child("Upgrade1");
  upgrades.upgrade2GameObject = panel.Child("Upgrade2");
  upgrades.upgrade3GameObject = panel.Child("Upgrade3");
  upgrades.upgrade4GameObject = panel.Child("Upgrade4");
  return upgrades;
}

void BuildDormantCourierPieces(World& w) {
  namespace cv = courier::values;
  GameObject& panel = Node(w, "CourierUpgradePanel", nullptr);
  // Indexed by n - 1 because the slot names count from 1: "Upgrade3" takes pictures[2],
  // "CustomerImage".
  const char* const pictures[4] = {"ScooterImage", "ScooterImage", "CustomerImage", "RoadImage"};
  for (int n = 1; n <= 4; ++n) {
    GameObject& slot = Node(w, "Upgrade" + std::to_string(n), &panel);
    slot.AddComponent<engine::Button>();
    Node(w, pictures[n - 1], &slot).AddComponent<engine::Image>();
    Node(w, "Level", &slot).AddComponent<engine::Text>();
    Node(w, "MoneyBg", &slot).AddComponent<engine::Image>();
    Node(w, "MoneyAmount", &slot).AddComponent<engine::Text>();
    slot.SetActive(false);
  }
  // Runs after the loop because it looks up the slots the loop has just made.
  AddCourierUpgradePanel(panel, 0);

  // One empty stand-in per courier path, depot and camera view, so the fleet manager's start-up
  // finds the saved path's entries whichever path the courier game has reached.
  GameObject& fleet = Node(w, "CourierFleet", nullptr);
  GameObject& views = Node(w, "PathCams", &fleet);
  views.tag = Tags::PathCams;
  // Filled in the same pass as the views, so index k means the same path in both lists and in
  // "View" k; an entry added to one list alone would shift the pairing.
  engine::List<Ref<GameObject>> paths, depots;
  for (int k = 0; k < cv::kPathCount; ++k) {
    Node(w, "View" + std::to_string(k), &views);
    paths.push_back(Node(w, "Path" + std::to_string(k), &fleet));
    depots.push_back(Node(w, "Depo" + std::to_string(k), &fleet));
  }
  fleet.AddComponent<DepoManager>().DepoPoints = depots;
  fleet.AddComponent<SpeedUp>();
  auto& gman = fleet.AddComponent<GManager>();
  for (int limit : cv::kMotorLimits) gman.MotorLimits.push_back(limit);
  gman._Paths = paths;
}

}  // namespace scenes
