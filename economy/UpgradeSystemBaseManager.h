// UpgradeSystemBaseManager: the upgrade panel's four buttons, their lookup under "Upgrade1".."Upgrade4",
// the level and price bookkeeping in the preferences store and the affordability test.
// The click handlers and button 4's price table are in UpgradeSystemManager.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Text.h"

class GManager;
class SpeedUp;
class UpgradeSystemManager;

class UpgradeSystemBaseManager : public engine::Component {
 public:
  // Opacity of an unaffordable button's price and price background (128/255).
  static constexpr float kDimmedAlpha = 128.0f / 255.0f;

  int upgradeButtonCount = 2;
  int upgrade1BeginMoney = 0;
  int upgrade1IncreasingMoneyAmountPerLevel = 0;
  int upgrade2BeginMoney = 0;
  int upgrade2IncreasingMoneyAmountPerLevel = 0;
  int upgrade3BeginMoney = 0;
  int upgrade3IncreasingMoneyAmountPerLevel = 0;

  engine::Ref<engine::GameObject> upgrade1GameObject;
  engine::Ref<engine::Text> upgarede1LevelText;
  engine::Ref<engine::Text> upgrade1MoneyText;
  engine::Ref<engine::Button> upgrade1Button;
  engine::Ref<engine::Image> upgrade1Image;
  engine::Ref<engine::Image> upgrade1MoneyImage;

  engine::Ref<engine::GameObject> upgrade2GameObject;
  engine::Ref<engine::Text> upgarede2LevelText;
  engine::Ref<engine::Text> upgrade2MoneyText;
  engine::Ref<engine::Button> upgrade2Button;
  engine::Ref<engine::Image> upgrade2Image;
  engine::Ref<engine::Image> upgrade2MoneyImage;

  engine::Ref<engine::GameObject> upgrade3GameObject;
  engine::Ref<engine::Text> upgarede3LevelText;
  engine::Ref<engine::Text> upgrade3MoneyText;
  engine::Ref<engine::Button> upgrade3Button;
  engine::Ref<engine::Image> upgrade3Image;
  engine::Ref<engine::Image> upgrade3MoneyImage;

  engine::Ref<engine::GameObject> upgrade4GameObject;
  engine::Ref<engine::Text> upgarede4LevelText;
  engine::Ref<engine::Text> upgrade4MoneyText;
  engine::Ref<engine::Button> upgrade4Button;
  engine::Ref<engine::Image> upgrade4Image;
  engine::Ref<engine::Image> upgrade4MoneyImage;

  engine::Ref<GManager> gman;
  engine::Ref<SpeedUp> spd;
  engine::Ref<UpgradeSystemManager> upgraMan;

  // Finds the references, fills the buttons, tests them and shows the first upgradeButtonCount.
  void Start() override;
  // Looks up the four buttons and their labels and images, then ConfigureInitializedObjects.
  virtual void InitObjects();

  void SetUpgradeSystem();
  void SetUpgrade1UpgradeSystem();
  void SetUpgrade2UpgradeSystem();
  void SetUpgrade3UpgradeSystem();
  void SetUpgrade4UpgradeSystem();
  // Takes `number` from the wallet.
  void SetMoney(float number);
  void ConfigureInitializedObjects();
  void SetActiveUpgradeButtons();

  // "LVL " and the level.
  static std::string LevelLabel(int level);
  // A price label's whole number, every "$" removed; throws std::invalid_argument when it holds none.
  static int ReadPrice(const engine::Text& priceLabel);

  void Dump(nlohmann::json& out) const override;

 protected:
  // Enables or dims one button; price background and price label share the colour.
  void ShowAffordable(engine::Button& button, engine::Image& moneyBg, engine::Text& price, bool affordable);
};
