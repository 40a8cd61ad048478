// BuyNewThing: a pay-as-you-stand zone. While the walker stands still in it, money flows from the
// wallet in small steps until the price is paid, then "NewArea" shows; the amount paid is kept under
// "IsBought" + the zone's name. Needs the "Canvas" children (Image, TextMP, NotEnough) and "NewArea".
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class BuyNewThing : public engine::Component {
 public:
  static constexpr const char* kKeyPrefix = "IsBought";
  // A payment step is this share of the price (1/20), in whole units.
  static constexpr int kStepsPerPrice = 20;
  // Seconds between two payment steps.
  static constexpr double kStepGap = 0.1;

  float cost = 20;
  // Paid so far; between 0 and cost.
  float openPart = 0;
  // "Canvas/Image", the fill bar.
  engine::Ref<engine::Image> image;
  // "Canvas/TextMP", what is still to pay.
  engine::Ref<engine::Text> text;
  // Game time of the last payment step.
  float time = 0;

  void Awake() override;
  void Start() override;
  // Standing in the zone: the step is taken on the step the walker enters too.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // What one payment step moves: a twentieth of the price's whole part, but at least 1, so a
  // price below 20 is still paid off (a step of 0 would never finish it).
  float PaymentStep() const;
  std::string Key() const { return kKeyPrefix + GetGameObject().name; }

  void Dump(nlohmann::json& out) const override;

 private:
  void PayStep(engine::Collider& other);
  void ShowProgress();
};
