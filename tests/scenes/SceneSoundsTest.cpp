// What each scene's events sound like, through the runner's recording backends: a scripted run of
// each scene, the sounds its dumps show beside the haptics, and the limits that keep a burst of
// events to what an ear can follow.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/CourierProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ProcessResult;

struct Heard {
  std::map<std::string, int> sounds, haptics;
  std::vector<json> dumps;
};

Heard RunScene(const std::vector<std::string>& args, const std::string& script) {
  const fs::path dir = testsupport::MakeTempDir("courier-sounds");
  std::vector<std::string> all = {"--headless", "--memory-prefs", "--script", "-"};
  all.insert(all.end(), args.begin(), args.end());
  const ProcessResult r = testsupport::RunCourier(dir, all, script);
  testsupport::RemoveDir(dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Heard h;
  h.dumps = r.Dumps();
  for (const json& d : h.dumps) {
    for (const auto& s : d.at("sounds")) ++h.sounds[s.get<std::string>()];
    for (const auto& s : d.at("haptics")) ++h.haptics[s.get<std::string>()];
  }
  return h;
}

std::string ScriptFile(const std::string& path) { return testsupport::ReadFile(fs::path(COURIER_SOURCE_DIR) / path); }

TEST(SceneSoundsTest, EachSceneSoundsItsEvents) {
  struct Case {
    const char* scene;
    std::string script;
    std::set<std::string> sounds;
  };
  const Case cases[] = {
      // Start, a boost tap, laps with loading, delivery and cash-in, a purchase.
      {"courier",
       "wait 0.5\nclick FullscreenButton\nclick TapArea\nwait 90\nclick Upgrade1\nwait 1\ndump\n",
       {"Button", "Boost", "BoxDrop", "Door", "Coin", "Purchase"}},
      // Pickups credited, zones bought.
      {"walker", ScriptFile("tests/walker/scripts/playthrough.txt"), {"Button", "Coin", "Purchase"}},
      // Platforms join and earn, three doors are passed, the obstacle throws some off, the finish.
      {"runner",
       ScriptFile("tests/runner/scripts/playthrough.txt"),
       {"Button", "BoxDrop", "Coin", "Door", "Boost", "Purchase"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const Heard h = RunScene({"--scene", c.scene}, c.script);
    for (const std::string& name : c.sounds) EXPECT_GT(h.sounds.count(name), 0u) << name << " was never heard";
    ASSERT_FALSE(h.dumps.empty());
    EXPECT_EQ(h.dumps.back().at("audio").at("ambience"), "AmbienceDay");
  }
}

TEST(SceneSoundsTest, ABurstOnOneFramePlaysOnceWhileEveryHapticStays) {
  // The runner's throw obstacle throws several platforms in one frame: each vibrates, one whooshes.
  const Heard h = RunScene({"--scene", "runner"}, ScriptFile("tests/runner/scripts/playthrough.txt"));
  EXPECT_GT(h.haptics.at("RigidImpact"), 1);
  EXPECT_EQ(h.sounds.at("Boost"), 1);
  // A depot visit cashes in every money stack of a motor on one frame: one coin per visit at most,
  // however many stacks.
  const Heard c = RunScene({"--scene", "courier"}, "wait 0.5\nclick FullscreenButton\nwait 60\ndump\n");
  const json& wallet = testsupport::Component(c.dumps.back(), "Money", "MoneyManager");
  const int credits = static_cast<int>(wallet.at("money").get<double>() / 5.0 + 0.5);
  EXPECT_GT(credits, c.sounds.at("Coin"));
  EXPECT_GT(c.sounds.at("Coin"), 0);
}

TEST(SceneSoundsTest, NightChangesTheAmbienceAndAPauseSuspendsTheSound) {
  // A day lasts about half a minute: by 40 s it is night.
  const Heard h = RunScene({"--scene", "courier"},
                           "wait 0.5\nclick FullscreenButton\ndump\nwait 40\ndump\npause\ndump\nresume\ndump\n");
  ASSERT_EQ(h.dumps.size(), 4u);
  EXPECT_EQ(h.dumps[0].at("audio").at("ambience"), "AmbienceDay");
  EXPECT_EQ(h.dumps[1].at("audio").at("ambience"), "AmbienceNight");
  EXPECT_EQ(h.dumps[2].at("audio").at("suspended"), true);
  EXPECT_EQ(h.dumps[3].at("audio").at("suspended"), false);
}

}  // namespace
