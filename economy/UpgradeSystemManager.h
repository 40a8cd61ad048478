// UpgradeSystemManager: the upgrade panel the scene holds. Adds the four click handlers (add motor,
// merge, income, add path) and button 4's price table to UpgradeSystemBaseManager.
// Calls GManager for the purchases and the wallet (MoneyManager) for the money.
#pragma once

#include "economy/UpgradeSystemBaseManager.h"

class UpgradeSystemManager : public UpgradeSystemBaseManager {
 public:
  // Highest level of upgrade 4: one level per path.
  static constexpr int kMaxPathLevel = 4;
  // The income upgrade waits until the tutorial has reached its income step.
  static constexpr int kIncomeTutorialStep = 4;

  // Price of upgrade 4 by level: entry k - 1 is the price at level k. Needs at least one entry.
  engine::List<float> UpgMoneys4;

  void Start() override;
  // The base lookup, then the click actions of the four buttons.
  void InitObjects() override;

  void OnClickUpgrade1();
  void OnClickUpgrade2();
  void OnClickUpgrade3();
  void OnClickUpgrade4();
};
