// A scripted playthrough of the courier scene through the real `courier` binary (COURIER_BINARY):
// a new player's first session up to the second path, then a restart with the same store that finds
// everything restored. Scripts live in tests/scenes/scripts/; the store is a SQLite file in a temp dir.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CourierProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::Component;
using testsupport::Object;

std::string Script(const char* name) { return std::string(COURIER_SOURCE_DIR) + "/tests/scenes/scripts/" + name; }

struct Session {
  int exitCode = -1;
  std::string err;
  std::vector<json> dumps;
};

bool Shown(const json& dump, const std::string& object) {
  return Object(dump, object).at("activeInHierarchy").get<bool>();
}

json Pref(const json& dump, const std::string& key) { return dump.at("prefs").at(key).at("value"); }

const json& Fleet(const json& dump) { return Component(dump, "GameManager", "GManager").at("fleet"); }

std::vector<int> FleetLevels(const json& dump) {
  std::vector<int> levels;
  for (const json& m : Fleet(dump)) levels.push_back(m.at("level").get<int>());
  return levels;
}

// The route each motor's follower rides; motors are root objects named after their template.
std::vector<std::string> MotorRoutes(const json& dump) {
  std::vector<std::string> routes;
  for (const json& o : dump.at("objects"))
    if (o.at("name") == "Motor(Clone)")
      for (const json& c : o.at("components"))
        if (c.at("type") == "PathFollower") routes.push_back(c.at("path").get<std::string>());
  return routes;
}

int TutorialStep(const json& dump) { return Component(dump, "GameManager", "GManager").at("tutCount").get<int>(); }

json Hints(const json& dump) { return Component(dump, "Tutorial", "TutorialControl").at("hintsShown"); }

class CourierPlaythroughTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::MakeTempDir("courier-playthrough"); }
  void TearDown() override { testsupport::RemoveDir(dir); }

  // Runs the courier scene on the store in `dir` with one script.
  Session Play(const char* script) {
    const testsupport::ProcessResult r =
        testsupport::RunCourier(dir, {"--headless", "--scene", "courier", "--prefs", (dir / "prefs.sqlite").string(),
                                      "--debug-failures", "--script", Script(script)});
    return Session{r.exitCode, r.err, r.Dumps()};
  }

  fs::path dir;
};

TEST_F(CourierPlaythroughTest, FirstSessionReachesThePathAndARestartRestoresIt) {
  const Session first = Play("courier_first_session.txt");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(first.dumps.size(), 8u) << first.err;
  for (const json& d : first.dumps) EXPECT_EQ(d.at("failures"), 0) << "at " << d.at("time") << ": " << first.err;
  const std::vector<json>& d = first.dumps;

  // 0: started with one level-1 motor; the boost tap sped it up and took the speed hint away.
  EXPECT_EQ(FleetLevels(d[0]), std::vector<int>{1});
  EXPECT_GT(Fleet(d[0])[0].at("speed").get<float>(), 40.0f);
  EXPECT_EQ(Hints(d[0]), json::array());
  EXPECT_FALSE(Shown(d[0], "FullscreenButton"));
  EXPECT_EQ(Pref(d[0], "isDeliveryOpen0"), 1);

  // 1: deliveries made money; the first motor is affordable and hinted.
  EXPECT_GT(Component(d[1], "DeliveredBoxes", "DeliveryCount").at("boxCount").get<float>(), 0.0f);
  EXPECT_GE(Pref(d[1], "Money").get<float>(), Pref(d[1], "Button1_Money").get<float>());
  EXPECT_EQ(Hints(d[1]), json::array({"TapTapAdd"}));

  // 2 and 3: two motors bought; three of level 1 show the merge.
  EXPECT_EQ(FleetLevels(d[2]), (std::vector<int>{1, 1}));
  EXPECT_EQ(TutorialStep(d[2]), 1);
  EXPECT_EQ(FleetLevels(d[3]), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(TutorialStep(d[3]), 3);
  EXPECT_TRUE(Shown(d[3], "Upgrade2"));

  // 4: merged into one level-2 motor; that step of the tutorial is saved.
  EXPECT_EQ(FleetLevels(d[4]), std::vector<int>{2});
  EXPECT_EQ(Pref(d[4], "tutControl"), 4);
  EXPECT_EQ(Pref(d[4], "Button2_Level"), 2);
  EXPECT_FALSE(Shown(d[4], "Upgrade2"));

  // 5: two more motors and income: delivery point 1 opened and the slot offers the new road.
  EXPECT_EQ(FleetLevels(d[5]), (std::vector<int>{2, 1, 1}));
  EXPECT_TRUE(Shown(d[5], "DeliveryPoint1"));
  EXPECT_FALSE(Shown(d[5], "DeliveryPoint2"));
  EXPECT_EQ(Pref(d[5], "isDeliveryOpen1"), 1);
  EXPECT_FALSE(Shown(d[5], "Upgrade3"));
  EXPECT_TRUE(Shown(d[5], "Upgrade4"));
  EXPECT_EQ(TutorialStep(d[5]), 5);

  // 6: the second path: its route, depot, camera view and lamp; the fleet rides route 1.
  EXPECT_EQ(Pref(d[6], "whichPath"), 1);
  EXPECT_FALSE(Shown(d[6], "Path0"));
  EXPECT_TRUE(Shown(d[6], "Path1"));
  EXPECT_TRUE(Shown(d[6], "Depo1"));
  EXPECT_FALSE(Shown(d[6], "PathCam0"));
  EXPECT_TRUE(Shown(d[6], "PathCam1"));
  EXPECT_TRUE(Shown(d[6], "Lamp1"));
  EXPECT_TRUE(Shown(d[6], "Upgrade3"));
  EXPECT_EQ(Pref(d[6], "tutControl"), 6);
  EXPECT_EQ(MotorRoutes(d[6]), (std::vector<std::string>{"Route1", "Route1", "Route1"}));
  EXPECT_EQ(Component(d[6], "GameManager", "GManager").at("maxMotor"), 7);

  // 7: paused: the fleet is in the store.
  EXPECT_TRUE(d[7].at("paused").get<bool>());
  EXPECT_EQ(Pref(d[7], "MotorsCount"), 3);
  EXPECT_EQ(Pref(d[7], "Motor0"), 2);
  EXPECT_EQ(Pref(d[7], "Motor1"), 1);
  EXPECT_EQ(Pref(d[7], "Motor2"), 1);

  const Session second = Play("courier_second_session.txt");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  ASSERT_EQ(second.dumps.size(), 2u) << second.err;
  const json& before = second.dumps[0];
  const json& after = second.dumps[1];
  const json& saved = d[7];
  for (const json& s : second.dumps) EXPECT_EQ(s.at("failures"), 0) << second.err;

  // Before the start tap: the whole store as it was left, and the scene rebuilt from it.
  EXPECT_EQ(before.at("prefs"), saved.at("prefs"));
  EXPECT_EQ(Component(before, "Money", "MoneyManager").at("money"), Pref(saved, "Money"));
  EXPECT_EQ(Component(before, "Money", "MoneyManager").at("label"),
            Component(saved, "Money", "MoneyManager").at("label"));
  EXPECT_EQ(Component(before, "UpgradePanel", "UpgradeSystemManager").at("buttons"),
            Component(saved, "UpgradePanel", "UpgradeSystemManager").at("buttons"));
  EXPECT_EQ(Component(before, "DeliveredBoxes", "DeliveryCount").at("boxCount"), Pref(saved, "deliveredBoxes"));
  EXPECT_EQ(TutorialStep(before), 6);
  EXPECT_EQ(Component(before, "GameManager", "GManager").at("whichPath"), 1);
  for (const char* on : {"Path1", "PathCam1", "Depo0", "Depo1", "DeliveryPoint0", "DeliveryPoint1", "Lamp0", "Lamp1"})
    EXPECT_TRUE(Shown(before, on)) << on;
  for (const char* off : {"Path0", "PathCam0", "Depo2", "DeliveryPoint2"}) EXPECT_FALSE(Shown(before, off)) << off;
  EXPECT_EQ(Fleet(before), json::array());

  // After it: the saved fleet in saved order, on the second path, showing the saved money per second.
  EXPECT_EQ(FleetLevels(after), (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(MotorRoutes(after), (std::vector<std::string>{"Route1", "Route1", "Route1"}));
  EXPECT_EQ(Component(after, "MoneyPerSecond", "MoneyCounter").at("label"),
            Component(saved, "MoneyPerSecond", "MoneyCounter").at("label"));
}

}  // namespace
