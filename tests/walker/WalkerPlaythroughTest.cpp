// End-to-end playthrough of the walker scene with the real `courier` binary (COURIER_BINARY):
// joystick drags, money pickups, the ball shelf and release area, the three purchase zones, and a
// relaunch on the same store. Scripts in tests/walker/scripts/; each dump there is numbered.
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
using Result = testsupport::ProcessResult;

std::string Script(const char* name) { return std::string(COURIER_SOURCE_DIR) + "/tests/walker/scripts/" + name; }

bool ChildActive(const json& dump, const std::string& object, const std::string& child) {
  for (const json& c : Object(dump, object).at("children"))
    if (c.at("name") == child) return c.at("active").get<bool>();
  throw std::runtime_error(object + " has no child " + child);
}

int CountTagged(const json& objects, const std::string& tag) {
  int n = 0;
  for (const json& o : objects) n += (o.at("tag") == tag ? 1 : 0) + CountTagged(o.at("children"), tag);
  return n;
}

int CountHaptics(const json& dump, const std::string& name) {
  int n = 0;
  for (const json& h : dump.at("haptics")) n += h == name ? 1 : 0;
  return n;
}

double Money(const json& dump) { return Component(dump, "Money", "MoneyManager").at("money").get<double>(); }
const json& Walker(const json& dump) { return Component(dump, "Player", "JoystickControl"); }
const json& Carrier(const json& dump) { return Component(dump, "Player", "IdleCharacter"); }

class WalkerPlaythroughTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir("courier-walker-test");
    const Result scenes = Run({"--list-scenes"});
    ASSERT_EQ(scenes.exitCode, 0) << scenes.err;
    ASSERT_NE(scenes.out.find("2  walker"), std::string::npos)
        << "the walker scene is not at build index 2; add \"walker\" to app/BuildList.cpp. Build list:\n"
        << scenes.out;
  }
  void TearDown() override { testsupport::RemoveDir(dir); }

  Result Run(const std::vector<std::string>& args) { return testsupport::RunCourier(dir, args); }

  // One launch of the walker scene on this test's store.
  std::vector<json> Play(const char* script, std::size_t expectedDumps) {
    const Result r = Run({"--headless", "--prefs", (dir / "prefs.sqlite").string(), "--scene", "walker",
                          "--debug-failures", "--script", Script(script)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no failure may be caught";
    std::vector<json> dumps = r.Dumps();
    EXPECT_EQ(dumps.size(), expectedDumps) << r.out;
    if (dumps.size() != expectedDumps) throw std::runtime_error(std::string(script) + ": wrong number of dumps");
    return dumps;
  }

  fs::path dir;
};

TEST_F(WalkerPlaythroughTest, FirstLaunchThenRelaunchKeepsEveryZone) {
  const std::vector<json> d = Play("playthrough.txt", 12);
  for (const json& dump : d) ASSERT_EQ(dump.at("failures"), 0);

  // Before the start button the walker is switched off; the tap switches it on and shows the hint.
  EXPECT_FALSE(Walker(d[0]).at("enabled").get<bool>());
  EXPECT_TRUE(Object(d[0], "FullscreenButton").at("active").get<bool>());
  EXPECT_TRUE(Walker(d[1]).at("enabled").get<bool>());
  EXPECT_FALSE(Object(d[1], "FullscreenButton").at("active").get<bool>());
  EXPECT_EQ(Component(d[1], "TutorialManager", "TutorialManager").at("open"), "DragAndMove");

  // Every pickup touched is one money step of 5, with a light haptic, and leaves the ground.
  const double collected = Money(d[2]);
  EXPECT_GE(collected, 50.0) << "the sweep passes over the whole first throw";
  EXPECT_EQ(CountHaptics(d[2], "LightImpact") * 5, static_cast<int>(collected));
  EXPECT_EQ(d[2].at("prefs").at("Money").at("value").get<double>(), collected);
  EXPECT_EQ(Walker(d[2]).at("position")[1], 3.2) << "the walker keeps its height";

  // Six balls from the shelf; the full sign only on coming back in with a full stack.
  EXPECT_EQ(Carrier(d[3]).at("stackCount"), 6);
  EXPECT_TRUE(Walker(d[3]).at("isRelase").get<bool>());
  EXPECT_FALSE(Carrier(d[3]).at("fullTextShown").get<bool>());
  EXPECT_FALSE(Carrier(d[4]).at("fullTextShown").get<bool>());
  EXPECT_TRUE(Carrier(d[5]).at("fullTextShown").get<bool>());

  // The release area takes all six; the pool has them 0.3 s later.
  EXPECT_EQ(Carrier(d[6]).at("stackCount"), 0);
  EXPECT_FALSE(Carrier(d[6]).at("fullTextShown").get<bool>());
  EXPECT_EQ(Component(d[7], "BoxPool", "BoxPool").at("poolCount"), 6);

  // Speed zone: 15 paid, level 2, next price 22, one unit/s faster, with the success haptic.
  const json& speed = Component(d[8], "SpeedZone", "UpgradeArea");
  EXPECT_EQ(speed.at("level"), 2);
  EXPECT_EQ(speed.at("label"), "22$");
  EXPECT_EQ(Walker(d[8]).at("movSpeed"), 9.0);
  EXPECT_EQ(Money(d[8]), collected - 15);
  EXPECT_EQ(CountHaptics(d[8], "Success"), 1);

  // Park: 20 taken at once, revealed for good, its trigger switched off.
  EXPECT_EQ(Component(d[9], "ParkZone", "BuyNewArea").at("isBought"), 1);
  EXPECT_TRUE(ChildActive(d[9], "ParkZone", "NewArea"));
  EXPECT_FALSE(ChildActive(d[9], "ParkZone", "Canvas"));
  EXPECT_FALSE(Component(d[9], "ParkZone", "BoxCollider").at("enabled").get<bool>());
  EXPECT_EQ(Money(d[9]), collected - 35);

  // Gate (cost 10): paid one unit per step while the walker stands still, then revealed.
  const json& firstStep = Component(d[10], "GateZone", "BuyNewThing");
  EXPECT_EQ(firstStep.at("step"), 1.0);
  EXPECT_GT(firstStep.at("openPart").get<double>(), 0.0);
  EXPECT_LT(firstStep.at("openPart").get<double>(), 10.0);
  const json& gate = Component(d[11], "GateZone", "BuyNewThing");
  EXPECT_EQ(gate.at("openPart"), 10.0);
  EXPECT_TRUE(gate.at("isBought").get<bool>());
  EXPECT_TRUE(ChildActive(d[11], "GateZone", "NewArea"));
  EXPECT_FALSE(ChildActive(d[11], "GateZone", "Canvas"));
  const double left = collected - 45;
  EXPECT_EQ(Money(d[11]), left);

  // Relaunch on the same store: the zones, the speed and the wallet are as they were.
  const std::vector<json> r = Play("restart.txt", 2);
  for (const json& dump : r) ASSERT_EQ(dump.at("failures"), 0);
  const json& restored = r[0];
  EXPECT_EQ(Money(restored), left);
  EXPECT_EQ(Component(restored, "GateZone", "BuyNewThing").at("openPart"), 10.0);
  EXPECT_TRUE(ChildActive(restored, "GateZone", "NewArea"));
  EXPECT_FALSE(ChildActive(restored, "GateZone", "Canvas"));
  EXPECT_EQ(Component(restored, "ParkZone", "BuyNewArea").at("isBought"), 1);
  EXPECT_TRUE(ChildActive(restored, "ParkZone", "NewArea"));
  EXPECT_FALSE(Component(restored, "ParkZone", "BoxCollider").at("enabled").get<bool>());
  EXPECT_EQ(Component(restored, "SpeedZone", "UpgradeArea").at("level"), 2);
  EXPECT_EQ(Component(restored, "SpeedZone", "UpgradeArea").at("needMoneyCount"), 22.0);
  EXPECT_EQ(Walker(restored).at("movSpeed"), 9.0) << "the stored level speeds the walker up at once";
  EXPECT_EQ(CountTagged(restored.at("objects"), "Money"), 0) << "pickups are not kept";

  // And the speed zone goes on from there.
  EXPECT_EQ(Component(r[1], "SpeedZone", "UpgradeArea").at("level"), 3);
  EXPECT_EQ(Component(r[1], "SpeedZone", "UpgradeArea").at("label"), "33$");
  EXPECT_EQ(Walker(r[1]).at("movSpeed"), 10.0);
  EXPECT_EQ(Money(r[1]), left - 22);
}

}  // namespace
