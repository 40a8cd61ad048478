// UpgradeArea: a repeatable level purchase zone. Each attempt takes the whole price, fills the bar,
// raises the level and the next price by half (both stored by the zone's name); a zone tagged
// "UpgradeSpeed" also makes the walker 1 unit/s faster per level. Attempts come from the scene.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class IdleCharacter;
class JoystickControl;

class UpgradeArea : public engine::Component {
 public:
  static constexpr const char* kPriceKeyPrefix = "NeedMoneyCount";
  static constexpr const char* kLevelKeyPrefix = "Level";
  // Walking speed a speed level adds.
  static constexpr float kSpeedPerLevel = 1.0f;

  // The price of the next level: the scene's value until a stored one replaces it.
  float needMoneyCount = 0;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Text> textMP;
  bool isOpenProcess = false;
  // Starts at 1; the store has the real value.
  int level = 1;
  engine::Ref<JoystickControl> jControl;
  engine::Ref<IdleCharacter> idleMoneyManager;

  void Start() override;

  // One purchase attempt; ignored while the previous one is still busy.
  void SetMoneyToUpgradeArea();

  std::string PriceKey() const { return kPriceKeyPrefix + GetGameObject().name; }
  std::string LevelKey() const { return kLevelKeyPrefix + GetGameObject().name; }
  void Dump(nlohmann::json& out) const override;

 private:
  engine::Routine SetFill();
  engine::Routine SetFalse();
  bool IsSpeedZone() const;
};
