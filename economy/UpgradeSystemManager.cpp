// UpgradeSystemManager: the four purchases. Each reads the saved money against the price on its own
// label, takes the old price from the wallet, writes the next level and price, then asks the fleet.
// Each purchase is one batch of the store: the flushes the fleet asks for on the way (Income,
// AddPath) wait for its end, so a purchase reaches the disk whole or not at all.
#include "economy/UpgradeSystemManager.h"

#include "economy/Key.h"
#include "economy/MoneyManager.h"
#include "fleet/GManager.h"
#include "fleet/SpeedUp.h"
#include "platform/Prefs.h"
#include "shell/HapticManager.h"
#include "shell/SoundManager.h"

namespace {

// Reads the same stored amount as the affordability tests of the base class.
float SavedMoney() { return engine::World::Current().prefs().GetFloat(Key::Money); }

}  // namespace

void UpgradeSystemManager::Start() { UpgradeSystemBaseManager::Start(); }

void UpgradeSystemManager::InitObjects() {
  // The base lookup must run first, because the lines below go through the button references it
  // fills.
  UpgradeSystemBaseManager::InitObjects();
  // Each listener captures its own copy of this reference, so none depends on the local variable
  // after the method returns.
  engine::Ref<UpgradeSystemManager> self(this);
  upgrade1Button->AddListener([self] { self->OnClickUpgrade1(); });
  upgrade2Button->AddListener([self] { self->OnClickUpgrade2(); });
  upgrade3Button->AddListener([self] { self->OnClickUpgrade3(); });
  upgrade4Button->AddListener([self] { self->OnClickUpgrade4(); });
}

void UpgradeSystemManager::OnClickUpgrade1() {
  if (SavedMoney() < static_cast<float>(ReadPrice(*upgrade1MoneyText))) {
    SoundManager::Play(SoundType::NotEnoughMoney);
    return;
  }
  // Returns before anything is charged. AddMotor silently does nothing at the limit, so without
  // this test the player would pay and get no motor.
  if (gman->maxMotor == spd->_Motors.Count()) return;
  engine::Prefs& prefs = GetWorld().prefs();
  // Stays open until the function returns, so the fleet entries that AddMotor writes belong to the
  // same batch.
  engine::Prefs::Batch purchase(prefs);
  prefs.SetInt(Key::Button1_Level, prefs.GetInt(Key::Button1_Level) + 1);
  // Read before the key is overwritten: with a price of 100 and a step of 25, 100 is charged and
  // 125 is stored and shown.
  const float price = prefs.GetFloat(Key::Button1_Money);
  SetMoney(price);
  prefs.SetFloat(Key::Button1_Money, price + static_cast<float>(upgrade1IncreasingMoneyAmountPerLevel));
  upgrade1MoneyText->text = MoneyManager::Instance()->FormatMoney(prefs.GetFloat(Key::Button1_Money));
  upgarede1LevelText->text = LevelLabel(prefs.GetInt(Key::Button1_Level));
  HapticManager::Haptic(HapticType::RigidImpact);
  SoundManager::Play(SoundType::Purchase);
  gman->AddMotor();
  // Comes after AddMotor so the test sees the new count: going from 4 to 5 motors with a limit of
  // 5 dims button 1 at once.
  SetUpgradeSystem();
}

void UpgradeSystemManager::OnClickUpgrade2() {
  if (SavedMoney() < static_cast<float>(ReadPrice(*upgrade2MoneyText))) {
    SoundManager::Play(SoundType::NotEnoughMoney);
    return;
  }
  engine::Prefs& prefs = GetWorld().prefs();
  engine::Prefs::Batch purchase(prefs);
  prefs.SetInt(Key::Button2_Level, prefs.GetInt(Key::Button2_Level) + 1);
  const float price = prefs.GetFloat(Key::Button2_Money);
  SetMoney(price);
  prefs.SetFloat(Key::Button2_Money, price + static_cast<float>(upgrade2IncreasingMoneyAmountPerLevel));
  upgrade2MoneyText->text = MoneyManager::Instance()->FormatMoney(prefs.GetFloat(Key::Button2_Money));
  upgarede2LevelText->text = LevelLabel(prefs.GetInt(Key::Button2_Level));
  SoundManager::Play(SoundType::Merge);
  gman->MergeMotors();
  // A merge takes three motors out of the fleet, which can bring button 1 back under its limit.
  SetUpgradeSystem();
}

void UpgradeSystemManager::OnClickUpgrade3() {
  if (SavedMoney() < static_cast<float>(ReadPrice(*upgrade3MoneyText))) {
    SoundManager::Play(SoundType::NotEnoughMoney);
    return;
  }
  // Comes after the money test, so too little money still plays its sound before this step;
  // otherwise the click ends here with nothing charged.
  if (gman->tutCount < kIncomeTutorialStep) return;
  engine::Prefs& prefs = GetWorld().prefs();
  engine::Prefs::Batch purchase(prefs);
  SoundManager::Play(SoundType::Purchase);
  // Income can hide button 3 and show button 4 in its place; the level, charge and label updates
  // below go ahead either way.
  gman->Income();
  prefs.SetInt(Key::Button3_Level, prefs.GetInt(Key::Button3_Level) + 1);
  const float price = prefs.GetFloat(Key::Button3_Money);
  SetMoney(price);
  prefs.SetFloat(Key::Button3_Money, price + static_cast<float>(upgrade3IncreasingMoneyAmountPerLevel));
  upgrade3MoneyText->text = MoneyManager::Instance()->FormatMoney(prefs.GetFloat(Key::Button3_Money));
  upgarede3LevelText->text = LevelLabel(prefs.GetInt(Key::Button3_Level));
  SetUpgradeSystem();
}

void UpgradeSystemManager::OnClickUpgrade4() {
  if (SavedMoney() < static_cast<float>(ReadPrice(*upgrade4MoneyText))) {
    SoundManager::Play(SoundType::NotEnoughMoney);
    return;
  }
  engine::Prefs& prefs = GetWorld().prefs();
  engine::Prefs::Batch purchase(prefs);
  // At the top level the batch closes with nothing written and nothing charged.
  if (prefs.GetInt(Key::Button4_Level) == kMaxPathLevel) return;
  // Going from level 1 to 2 charges the stored price, then stores entry 1 of the table, the price
  // at level 2.
  const int level = prefs.GetInt(Key::Button4_Level) + 1;
  prefs.SetInt(Key::Button4_Level, level);
  // Must precede the write of the next price to the same key, or the player would be charged for
  // the level after this one.
  SetMoney(prefs.GetFloat(Key::Button4_Money));
  // A short table keeps charging its last price.
  const float next = UpgMoneys4.Count() < level ? UpgMoneys4.back() : UpgMoneys4[level - 1];
  prefs.SetFloat(Key::Button4_Money, next);
  upgrade4MoneyText->text = MoneyManager::Instance()->FormatMoney(next);
  upgarede4LevelText->text = LevelLabel(level);
  SoundManager::Play(SoundType::NewPath);
  // True asks for the move to the next path; false would only set up the current one again.
  gman->AddPath(true);
  // AddPath has by now set maxMotor for the new path, so button 1 is tested against the new limit.
  SetUpgradeSystem();
}
