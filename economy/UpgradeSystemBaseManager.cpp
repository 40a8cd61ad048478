// UpgradeSystemBaseManager: lookup, levels, prices and affordability of the four upgrade buttons.
// Levels and prices live only in the preferences store; the labels mirror them.
#include "economy/UpgradeSystemBaseManager.h"

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "economy/Key.h"
#include "economy/MoneyManager.h"
#include "economy/UpgradeSystemManager.h"
#include "fleet/GManager.h"
#include "fleet/SpeedUp.h"
#include "platform/Prefs.h"
#include "shell/NumberFormat.h"

namespace {

using M = UpgradeSystemBaseManager;

// One button's fields and names, so the four buttons go through the same lines.
struct Slot {
  // Member pointers name a field without tying it to an object, so one constant table serves
  // whichever instance applies it with this->*.
  engine::Ref<engine::GameObject> M::*object;
  engine::Ref<engine::Text> M::*levelText;
  engine::Ref<engine::Text> M::*moneyText;
  engine::Ref<engine::Button> M::*button;
  engine::Ref<engine::Image> M::*image;
  engine::Ref<engine::Image> M::*moneyImage;
  const char* childName;
  const char* pictureName;
  const char* levelKey;
  const char* moneyKey;
};

// Order matters: index n is button n + 1, and ConfigureInitializedObjects treats index 3
// differently from the rest. Two slots can share a picture name because the picture is looked up
// under each button's own object.
const Slot kSlots[4] = {
    {&M::upgrade1GameObject, &M::upgarede1LevelText, &M::upgrade1MoneyText, &M::upgrade1Button, &M::upgrade1Image,
     &M::upgrade1MoneyImage, "Upgrade1", "ScooterImage", Key::Button1_Level, Key::Button1_Money},
    {&M::upgrade2GameObject, &M::upgarede2LevelText, &M::upgrade2MoneyText, &M::upgrade2Button, &M::upgrade2Image,
     &M::upgrade2MoneyImage, "Upgrade2", "ScooterImage", Key::Button2_Level, Key::Button2_Money},
    {&M::upgrade3GameObject, &M::upgarede3LevelText, &M::upgrade3MoneyText, &M::upgrade3Button, &M::upgrade3Image,
     &M::upgrade3MoneyImage, "Upgrade3", "CustomerImage", Key::Button3_Level, Key::Button3_Money},
    {&M::upgrade4GameObject, &M::upgarede4LevelText, &M::upgrade4MoneyText, &M::upgrade4Button, &M::upgrade4Image,
     &M::upgrade4MoneyImage, "Upgrade4", "RoadImage", Key::Button4_Level, Key::Button4_Money},
};

}  // namespace

// The three references come first because the later steps read through them: filling button 4's
// price may need upgraMan, and button 1's test needs spd and gman.
void UpgradeSystemBaseManager::Start() {
  engine::World& world = GetWorld();
  gman = world.FindObjectOfType<GManager>();
  spd = world.FindObjectOfType<SpeedUp>();
  upgraMan = world.FindObjectOfType<UpgradeSystemManager>();
  InitObjects();
  SetUpgradeSystem();
  SetActiveUpgradeButtons();
}

// Virtual, so Start reaches the override in UpgradeSystemManager, which runs this lookup and then
// attaches the click actions to the buttons found here.
void UpgradeSystemBaseManager::InitObjects() {
  for (const Slot& s : kSlots) {
    engine::GameObject& object = GetGameObject().Child(s.childName);
    this->*s.object = object;
    this->*s.button = object.GetComponentChecked<engine::Button>();
    this->*s.image = object.Child(s.pictureName).GetComponentChecked<engine::Image>();
    this->*s.levelText = object.Child("Level").GetComponentChecked<engine::Text>();
    this->*s.moneyImage = object.Child("MoneyBg").GetComponentChecked<engine::Image>();
    this->*s.moneyText = object.Child("MoneyAmount").GetComponentChecked<engine::Text>();
  }
  // Has to follow the loop, since it writes through the label references that the loop has just
  // filled.
  ConfigureInitializedObjects();
}

void UpgradeSystemBaseManager::ConfigureInitializedObjects() {
  engine::Prefs& prefs = GetWorld().prefs();
  for (const Slot& s : kSlots) {
    // A stored 0 is replaced too: level 0 does not exist.
    if (prefs.GetInt(s.levelKey) == 0) prefs.SetInt(s.levelKey, 1);
    (this->*s.levelText)->text = LevelLabel(prefs.GetInt(s.levelKey));
  }
  // Starting prices of buttons 1 to 3 only; button 4 starts from the first entry of its price
  // table.
  const int beginMoney[3] = {upgrade1BeginMoney, upgrade2BeginMoney, upgrade3BeginMoney};
  // A price that reads as 0 counts as not set yet. With upgrade1BeginMoney at 50, a stored 0
  // becomes 50 and the label shows 50 formatted, while a stored 75 is kept. Button 4 needs a
  // filled table only when its stored price is 0.
  for (int n = 0; n < 4; ++n) {
    const Slot& s = kSlots[n];
    if (prefs.GetFloat(s.moneyKey) == 0.0f)
      prefs.SetFloat(s.moneyKey, n < 3 ? static_cast<float>(beginMoney[n]) : upgraMan->UpgMoneys4[0]);
    (this->*s.moneyText)->text = MoneyManager::Instance()->FormatMoney(prefs.GetFloat(s.moneyKey));
  }
}

// Runs at the end of Start, after a purchase and after GManager has restored the fleet. The result
// is a snapshot, so a change of money, price, fleet size or motor limit shows only after another
// call.
void UpgradeSystemBaseManager::SetUpgradeSystem() {
  SetUpgrade1UpgradeSystem();
  SetUpgrade2UpgradeSystem();
  SetUpgrade3UpgradeSystem();
  SetUpgrade4UpgradeSystem();
}

// Besides the price, the fleet must be below its limit: with 5 motors and maxMotor at 5 the button
// stays dimmed however much money is saved.
void UpgradeSystemBaseManager::SetUpgrade1UpgradeSystem() {
  engine::Prefs& prefs = GetWorld().prefs();
  const bool affordable =
      prefs.GetFloat(Key::Money) >= prefs.GetFloat(Key::Button1_Money) && spd->_Motors.Count() < gman->maxMotor;
  ShowAffordable(*upgrade1Button, *upgrade1MoneyImage, *upgrade1MoneyText, affordable);
}

// Money equal to the price is enough, as in the click handler's own test.
void UpgradeSystemBaseManager::SetUpgrade2UpgradeSystem() {
  engine::Prefs& prefs = GetWorld().prefs();
  ShowAffordable(*upgrade2Button, *upgrade2MoneyImage, *upgrade2MoneyText,
                 prefs.GetFloat(Key::Money) >= prefs.GetFloat(Key::Button2_Money));
}

// Tests money alone; the tutorial step is checked in OnClickUpgrade3.
void UpgradeSystemBaseManager::SetUpgrade3UpgradeSystem() {
  engine::Prefs& prefs = GetWorld().prefs();
  ShowAffordable(*upgrade3Button, *upgrade3MoneyImage, *upgrade3MoneyText,
                 prefs.GetFloat(Key::Money) >= prefs.GetFloat(Key::Button3_Money));
}

// Tests money alone; the highest level is checked in OnClickUpgrade4.
void UpgradeSystemBaseManager::SetUpgrade4UpgradeSystem() {
  engine::Prefs& prefs = GetWorld().prefs();
  ShowAffordable(*upgrade4Button, *upgrade4MoneyImage, *upgrade4MoneyText,
                 prefs.GetFloat(Key::Money) >= prefs.GetFloat(Key::Button4_Money));
}

void UpgradeSystemBaseManager::ShowAffordable(engine::Button& button, engine::Image& moneyBg, engine::Text& price,
                                              bool affordable) {
  // Only the opacity varies, from 1 down to about 0.5, and the colour stays white. The button's
  // picture and level label are left as they are.
  const engine::Color colour{1.0f, 1.0f, 1.0f, affordable ? 1.0f : kDimmedAlpha};
  moneyBg.color = colour;
  price.color = colour;
  button.interactable = affordable;
}

// The sign is flipped here, so callers pass the positive price: SetMoney(50) adds -50 to the
// wallet.
void UpgradeSystemBaseManager::SetMoney(float number) { MoneyManager::Instance()->IncreaseMoneyAndWrite(-number); }

void UpgradeSystemBaseManager::SetActiveUpgradeButtons() {
  // Other counts show nothing, and nothing here ever hides a button.
  if (upgradeButtonCount < 1 || upgradeButtonCount > 4) return;
  const engine::Ref<engine::GameObject> objects[4] = {upgrade1GameObject, upgrade2GameObject, upgrade3GameObject,
                                                      upgrade4GameObject};
  // The range check above keeps n within the array. A count of 2 shows buttons 1 and 2. GManager
  // also switches buttons 2 to 4 on and off, so this does not settle what is visible later.
  for (int n = 0; n < upgradeButtonCount; ++n) objects[n]->SetActive(true);
}

std::string UpgradeSystemBaseManager::LevelLabel(int level) { return "LVL " + NumberFormat::Plain(level); }

// Only "$" is dropped, so "$1250" is parsed as 1250; every other character reaches the parser.
int UpgradeSystemBaseManager::ReadPrice(const engine::Text& priceLabel) {
  // Read every frame by the tutorial: the digits of a short label are gathered on the stack.
  const std::string& text = priceLabel.text;
  char shortDigits[32];
  // The whole text is measured, "$" included, so the copy cannot overrun the buffer. Exactly 32
  // characters still fit because the view carries its length and needs no terminator.
  if (text.size() <= sizeof shortDigits) {
    std::size_t n = 0;
    for (char c : text)
      if (c != '$') shortDigits[n++] = c;
    return NumberFormat::ParseWholeNumber(std::string_view(shortDigits, n));
  }
  // Longer labels take the same filter through a growing string.
  std::string digits;
  for (char c : text)
    if (c != '$') digits += c;
  return NumberFormat::ParseWholeNumber(digits);
}

void UpgradeSystemBaseManager::Dump(nlohmann::json& out) const {
  const engine::Prefs& prefs = GetWorld().prefs();
  nlohmann::json buttons = nlohmann::json::array();
  // Entries follow the table order, so array index 0 is button 1. Level and price come from the
  // store, the other fields from the scene.
  for (const Slot& s : kSlots) {
    nlohmann::json b;
    b["level"] = prefs.GetInt(s.levelKey);
    b["price"] = prefs.GetFloat(s.moneyKey);
    // A reference that yields no object leaves its field out, so a dump taken before InitObjects
    // still works.
    if (auto* button = (this->*s.button).Get()) b["interactable"] = button->interactable;
    if (auto* object = (this->*s.object).Get()) b["shown"] = object->IsActiveSelf();
    if (auto* price = (this->*s.moneyText).Get()) b["priceLabel"] = price->text;
    if (auto* level = (this->*s.levelText).Get()) b["levelLabel"] = level->text;
    buttons.push_back(std::move(b));
  }
  out["buttons"] = std::move(buttons);
}
