// The walker's joystick knob and a payment's money burst, played through the real `courier` binary
// (scripts/knob_and_payment.txt): the knob follows the finger within the stick's radius and comes
// back on release; the bills of a payment's burst stream from the zone towards the wallet.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/SqlitePrefs.h"
#include "tests/support/CourierProcess.h"

namespace {

using nlohmann::json;

glm::vec3 At(const json& position) {
  return {position[0].get<float>(), position[1].get<float>(), position[2].get<float>()};
}

glm::vec3 HandleAt(const json& dump) { return At(testsupport::Object(dump, "Handle").at("position")); }

TEST(WalkerKnobAndPaymentTest, TheKnobFollowsTheFingerAndAPaymentStreamsTowardsTheWallet) {
  const std::filesystem::path dir = testsupport::MakeTempDir("courier-walker-knob");
  const std::string store = (dir / "prefs.sqlite").string();
  {
    engine::SqlitePrefs prefs(store);
    prefs.SetFloat("Money", 100.0f);
    prefs.Save();
  }
  const testsupport::ProcessResult r =
      testsupport::RunCourier(dir, {"--headless", "--prefs", store, "--scene", "walker", "--script",
                                    std::string(COURIER_SOURCE_DIR) + "/tests/walker/scripts/knob_and_payment.txt"});
  testsupport::RemoveDir(dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<json> d = r.Dumps();
  ASSERT_EQ(d.size(), 5u);

  // The knob, in screen pixels from where it rests.
  const glm::vec3 rest = HandleAt(d[0]);
  const glm::vec3 expected[] = {{60, 40, 0}, {180, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 offset = HandleAt(d[static_cast<std::size_t>(i) + 1]) - rest;
    EXPECT_LT(glm::length(offset - expected[i]), 1e-3f) << "dump " << i + 1;
  }

  // The burst: its bills, oldest first, each further along the flight from the zone, none at the
  // same spot; the oldest near its end, under the wallet.
  EXPECT_EQ(d[4].at("prefs").at("Money").at("value"), 85.0);
  const json& burst = testsupport::Object(d[4], "MoneyBurst(Clone)");
  const glm::vec3 start = At(testsupport::Object(d[4], "PathInstantiatePoint").at("position"));
  std::vector<glm::vec3> bills;
  glm::vec3 destination{0.0f};
  for (const json& child : burst.at("children")) {
    if (child.at("name") != "PathMoney(Clone)") continue;
    bills.push_back(At(child.at("position")));
    destination = At(testsupport::Component(d[4], "PathMoney(Clone)", "MoneyFlight").at("destination"));
  }
  ASSERT_GE(bills.size(), 6u);
  EXPECT_GT(glm::length(destination - start), 20.0f);
  for (std::size_t i = 1; i < bills.size(); ++i) {
    EXPECT_LT(glm::length(bills[i - 1] - destination), glm::length(bills[i] - destination)) << i;
    EXPECT_GT(glm::length(bills[i - 1] - bills[i]), 0.5f) << i;
  }
  EXPECT_LT(glm::length(bills.front() - destination), 0.5f * glm::length(start - destination));
}

}  // namespace
