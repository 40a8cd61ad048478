// Tests of the delivered-box counter: its text, counting up and surviving a restart.
#include <gtest/gtest.h>

#include <string>

#include "DeliveryFixtures.h"
#include "platform/MemoryPrefs.h"
#include "platform/Prefs.h"

namespace {

using namespace deliverytest;

// The cases sit around the switch of format: 999 is still whole and 1000 is the first with a k.
// The decimal is rounded, not cut off, so 25960 / 1000 = 25.96 becomes 26.0k.
TEST(DeliveryCountTest, BelowAThousandTheCountIsWholeAboveItThousandsWithOneDecimal) {
  struct Case {
    float count;
    const char* text;
  };
  const Case cases[] = {{0, "0"}, {12, "12"}, {999, "999"}, {1000, "1.0k"}, {1234, "1.2k"}, {25960, "26.0k"}};
  for (const Case& c : cases) EXPECT_EQ(DeliveryCount::CountText(c.count), c.text) << c.count;
}

TEST(DeliveryCountTest, TheStoredCountIsShownCountedUpAndKeptAcrossARestart) {
  // The store is declared outside the inner block so that it outlives the first world and can be
  // handed to the second.
  engine::MemoryPrefs store;
  {
    engine::WorldConfig config;
    config.prefs = &store;
    World world(config);
    Ref<DeliveryCount> counter;
    world.BuildContent([&](World& w) { counter = AddCounter(w); });
    world.Step(kFrame);
    EXPECT_TRUE(store.HasKey("deliveredBoxes"));
    EXPECT_EQ(counter->boxCount, 0.0f);
    EXPECT_EQ(counter->GetGameObject().Child(0).GetComponentChecked<engine::Text>().text, "0");

    store.SetFloat("deliveredBoxes", 998.0f);
    // The counter has already started, so its field and the store are set together to keep them
    // equal. Two increases then lead from 998 to 1000.
    counter->boxCount = 998.0f;
    counter->IncreaseDeliveredBoxesCount();
    counter->IncreaseDeliveredBoxesCount();
    EXPECT_EQ(store.GetFloat("deliveredBoxes"), 1000.0f);
    EXPECT_EQ(counter->GetGameObject().Child(0).GetComponentChecked<engine::Text>().text, "1.0k");
  }
  engine::WorldConfig config;
  config.prefs = &store;
  // The two worlds share nothing but the store, so the 1000 shown after start-up must have been
  // read from it.
  World restarted(config);
  Ref<DeliveryCount> counter;
  restarted.BuildContent([&](World& w) { counter = AddCounter(w); });
  restarted.Step(kFrame);
  EXPECT_EQ(counter->boxCount, 1000.0f);
  EXPECT_EQ(counter->GetGameObject().Child(0).GetComponentChecked<engine::Text>().text, "1.0k");
}

}  // namespace
