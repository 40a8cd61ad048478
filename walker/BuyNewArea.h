// BuyNewArea: a one-shot purchase zone. A purchase attempt takes the whole price at once, fills
// the bar and reveals "NewArea" for good ("IsBought" + name = 1 in the store); short of money it
// shows "Canvas/NotEnough" for a second. What triggers an attempt is the scene's (ZonePurchaseTrigger).
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class IdleCharacter;

class BuyNewArea : public engine::Component {
 public:
  static constexpr const char* kKeyPrefix = "IsBought";

  // The price; not stored, the scene's value always applies.
  float needMoneyCount = 0;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Text> textMP;
  // From the start of an attempt until its fill or its not-enough sign is over.
  bool isOpenProcess = false;
  int isBought = 0;
  engine::Ref<IdleCharacter> idleMoneyManager;

  void Start() override;

  // One purchase attempt; ignored while the previous one is still busy.
  void UnlockNewArea();

  std::string Key() const { return kKeyPrefix + GetGameObject().name; }
  void Dump(nlohmann::json& out) const override;

 private:
  engine::Routine SetFill();
  engine::Routine SetFalse();
  void ShowBought();
};
