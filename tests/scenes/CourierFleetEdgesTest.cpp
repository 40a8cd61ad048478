// Courier sessions at the edges of the fleet, played through the real `courier` binary on a store
// seeded the way an earlier session leaves it: a merge of the whole fleet right after a boost tap,
// a restore of a fleet at its motor limit, and a fresh fleet on a later path.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/SqlitePrefs.h"
#include "tests/support/CourierProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::Component;

const json& Fleet(const json& dump) { return Component(dump, "GameManager", "GManager").at("fleet"); }

class CourierFleetEdgesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::MakeTempDir("courier-fleet-edges"); }
  void TearDown() override { testsupport::RemoveDir(dir); }

  std::string Store() const { return (dir / "prefs.sqlite").string(); }

  // What an earlier session left in the store.
  void Seed(const std::function<void(engine::Prefs&)>& write) {
    engine::SqlitePrefs prefs(Store());
    write(prefs);
    prefs.Save();
  }

  std::vector<json> Play(const std::string& script) {
    const testsupport::ProcessResult r =
        testsupport::RunCourier(dir, {"--headless", "--scene", "courier", "--prefs", Store(), "--script", "-"}, script);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.Dumps();
  }

  fs::path dir;
};

// A new player's first merge is always the whole fleet; made within a boost's slow-down, the new
// motor rides forward at the fleet's pace and ends at the base speed.
TEST_F(CourierFleetEdgesTest, AMergeDuringABoostRidesForwardAtTheFleetsPace) {
  Seed([](engine::Prefs& p) { p.SetFloat("Money", 5000.0f); });
  const std::vector<json> d = Play(
      "wait 0.5\nclick FullscreenButton\nwait 1\nclick Upgrade1\nclick Upgrade1\nwait 0.1\n"
      "click TapArea\nclick Upgrade2\ndump\nwait 0.2\ndump\nwait 2\ndump\n");
  ASSERT_EQ(d.size(), 3u);
  for (const json& dump : d) ASSERT_EQ(Fleet(dump).size(), 1u);
  // Two frames after the tap the boost has slowed by two steps; the merged motor rides with it.
  EXPECT_NEAR(Fleet(d[0])[0].at("speed").get<double>(), 52.0 - 3 * 0.8, 1e-3);
  EXPECT_GT(Fleet(d[1])[0].at("speed").get<double>(), 12.0);
  EXPECT_EQ(Fleet(d[2])[0].at("level"), 2);
  EXPECT_EQ(Fleet(d[2])[0].at("speed").get<double>(), 12.0);
  EXPECT_GT(Fleet(d[1])[0].at("distance").get<double>(), Fleet(d[0])[0].at("distance").get<double>());
  EXPECT_GT(Fleet(d[2])[0].at("distance").get<double>(), Fleet(d[1])[0].at("distance").get<double>() + 20.0);
}

// A fleet restored at its limit leaves no motor to add: the add-motor button is dimmed from the
// start tap on, and a click on it buys nothing.
TEST_F(CourierFleetEdgesTest, ARestoredFleetAtItsLimitDimsTheAddMotorButton) {
  Seed([](engine::Prefs& p) {
    p.SetFloat("Money", 5000.0f);
    p.SetInt("MotorsCount", 5);
    for (int i = 0; i < 5; ++i) p.SetInt("Motor" + std::to_string(i), 1);
  });
  const std::vector<json> d = Play("wait 0.5\nclick FullscreenButton\ndump\nwait 1\nclick Upgrade1\nwait 0.5\ndump\n");
  ASSERT_EQ(d.size(), 2u);
  for (const json& dump : d) {
    EXPECT_EQ(Fleet(dump).size(), 5u);
    EXPECT_EQ(Component(dump, "Upgrade1", "Button").at("interactable"), false);
    EXPECT_EQ(Component(dump, "MaxMotor", "Text").at("text"), "5/5");
  }
  EXPECT_EQ(d[1].at("prefs").at("Money").at("value"), 5000.0);
}

// Without a saved fleet play starts with one motor; the label counts it against the limit of the
// path the player has reached, not the first path's.
TEST_F(CourierFleetEdgesTest, AFreshFleetOnALaterPathCountsAgainstThatPathsLimit) {
  const struct {
    int path;
    const char* label;
  } cases[] = {{0, "1/5"}, {1, "1/7"}, {3, "1/12"}};
  for (const auto& c : cases) {
    fs::remove(Store());
    Seed([&](engine::Prefs& p) { p.SetInt("whichPath", c.path); });
    const std::vector<json> d = Play("wait 0.5\nclick FullscreenButton\ndump\n");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(Fleet(d[0]).size(), 1u) << c.path;
    EXPECT_EQ(Component(d[0], "MaxMotor", "Text").at("text"), c.label) << c.path;
  }
}

}  // namespace
