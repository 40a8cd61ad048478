// DeliveryCount: loads, counts up and shows the all-time number of delivered boxes.
#include "delivery/DeliveryCount.h"

#include <nlohmann/json.hpp>

#include "platform/Prefs.h"
#include "platform/Text.h"
#include "shell/NumberFormat.h"

namespace {
// Start loads the stored total into boxCount; from then on each increase changes the field, writes
// it back and redraws the label, so the three stay in step. Start has to come before the first
// increase, or counting would begin at zero and overwrite the stored total.
const std::string kDeliveredBoxesKey = "deliveredBoxes";
}

void DeliveryCount::Start() {
  engine::Prefs& prefs = GetWorld().prefs();
  if (!prefs.HasKey(kDeliveredBoxesKey)) prefs.SetFloat(kDeliveredBoxesKey, 0.0f);
  boxCount = prefs.GetFloat(kDeliveredBoxesKey);
  ShowCount();
}

void DeliveryCount::IncreaseDeliveredBoxesCount() {
  boxCount += 1.0f;
  GetWorld().prefs().SetFloat(kDeliveredBoxesKey, boxCount);
  ShowCount();
}

std::string DeliveryCount::CountText(float count) {
  // 2340 is divided to 2.34 and shows as 2.3k.
  if (count >= 1000.0f) return NumberFormat::F1(count / 1000.0f) + "k";
  return NumberFormat::Plain(static_cast<int>(count));
}

void DeliveryCount::ShowCount() {
  GetGameObject().Child(0).GetComponentChecked<engine::Text>().text = CountText(boxCount);
}

void DeliveryCount::Dump(nlohmann::json& out) const { out["boxCount"] = boxCount; }
