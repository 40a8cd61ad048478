// Tests of a burst bill's flight: from where it appears it arcs to the spot in front of the camera
// where the wallet's coin is seen, in its flight time, wherever the coin sits on the screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "WalkerFixture.h"
#include "platform/Camera.h"
#include "walker/MoneyFlight.h"

namespace {

using namespace walkertest;

TEST(MoneyFlightTest, ABillArcsToWhereTheCameraSeesTheWalletsCoin) {
  for (const glm::vec2 coinAt : {glm::vec2(100, 1800), glm::vec2(980, 1750)}) {
    SCOPED_TRACE(coinAt.x);
    WalkerWorld s;
    Ref<GameObject> bill;
    s.extra = [&](World& w) {
      GameObject& camera = w.CreateObject("Main Camera");
      camera.tag = "MainCamera";
      camera.GetTransform().SetPosition({0, 40, -30});
      camera.GetTransform().SetEulerAngles({50, 0, 0});
      camera.AddComponent<engine::Camera>();
      // The coin's rect, placed by hand in screen pixels (no canvas lays it out here).
      GameObject& coin = *w.Find("MoneyImage");
      coin.GetTransform().SetPosition({coinAt.x, coinAt.y, 0});
      coin.AddComponent<engine::RectTransform>().sizeDelta = {80, 80};
      GameObject& b = w.CreateObject("PathMoney(Clone)");
      b.GetTransform().SetPosition({6, 4.7f, -8});
      b.AddComponent<MoneyFlight>();
      bill = b;
    };
    s.Build();  // the flight starts in this first frame
    const MoneyFlight& flight = bill->GetComponentChecked<MoneyFlight>();
    const glm::vec3 from{6, 4.7f, -8}, to = flight.Destination();
    const engine::Camera& camera = engine::Camera::MainChecked();
    const glm::vec3 seen = camera.WorldToScreenPoint(to);
    EXPECT_NEAR(seen.x, coinAt.x, 0.5f);
    EXPECT_NEAR(seen.y, coinAt.y, 0.5f);
    EXPECT_GT(seen.z, 0.0f);
    EXPECT_NEAR(glm::length(to - camera.GetTransform().GetPosition()), flight.depth, 1e-3f);

    s.RunFor(flight.duration / 2 - kFrame);
    const glm::vec3 middle = bill->GetTransform().GetPosition();
    EXPECT_GT(middle.y, (from.y + to.y) / 2 + 0.5f * flight.arcHeight) << "it rises above the straight line";
    s.RunFor(flight.duration / 2 + kFrame);
    EXPECT_LT(glm::length(bill->GetTransform().GetPosition() - to), 1e-3f);
    nlohmann::json dump;
    flight.Dump(dump);
    EXPECT_NEAR(dump["destination"][0].get<float>(), to.x, 1e-4f);
    EXPECT_EQ(s.failures, "");
  }
}

}  // namespace
