// Scripted playthrough of the runner scene (scripts/playthrough.txt): chain, money, throws, shredding,
// finish. Played in process on a World of the "runner" scene and through the real `courier` binary
// (once "runner" is in the build list, else skipped); both must print the same object trees.
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "RunnerFixtures.h"
#include "tests/support/CourierProcess.h"

namespace {

using namespace runnertest;
namespace fs = std::filesystem;

const std::string kScript = "playthrough.txt";

std::vector<std::string> Names(std::initializer_list<int> platforms) {
  std::vector<std::string> names = {"Player"};
  for (int n : platforms) names.push_back(std::string("Platform") + (n < 10 ? "0" : "") + std::to_string(n));
  return names;
}

int HapticCount(const json& dump, const std::string& preset) {
  int n = 0;
  for (const json& h : dump.at("haptics")) n += h == preset ? 1 : 0;
  return n;
}

float Money(const json& dump) { return ComponentOf(dump, "Money", "MoneyManager").at("money").get<float>(); }

// What every dump must show of the chain: the player first, then platforms that are enabled and
// untagged, each with 0.05 s of lag per position.
void CheckChain(const json& dump, const std::vector<std::string>& expected, const std::string& where) {
  EXPECT_EQ(DumpedChain(dump), expected) << where;
  const json& list = ComponentOf(dump, "Player", "MainPlatformManager").at("platformList");
  for (std::size_t k = 1; k < list.size() && k < expected.size(); ++k) {
    EXPECT_NEAR(list[k].at("movementTime").get<double>(), 0.05 * static_cast<double>(k), 1e-4) << where << " " << k;
    const json& platform = ObjectOf(dump, expected[k]);
    EXPECT_EQ(platform.at("tag"), "Untagged") << where << " " << expected[k];
    EXPECT_EQ(ComponentOf(dump, expected[k], "PlatformManager").at("enabled"), true) << where << " " << expected[k];
    EXPECT_EQ(ComponentOf(dump, expected[k], "PlatformManager").at("index"), static_cast<int>(k)) << where;
  }
}

void CheckLoose(const json& dump, const std::string& name, const std::string& where) {
  EXPECT_EQ(ObjectOf(dump, name).at("tag"), "Platform") << where << " " << name;
  EXPECT_EQ(ComponentOf(dump, name, "PlatformManager").at("enabled"), false) << where << " " << name;
  EXPECT_EQ(ComponentOf(dump, name, "PlatformManager").at("index"), -1) << where << " " << name;
}

void CheckPlaythrough(const std::vector<json>& d, const std::string& where) {
  ASSERT_EQ(d.size(), 7u) << where;

  // 1: waiting for the start: the steering is off, every platform loose, each door shows its type.
  EXPECT_EQ(ObjectOf(d[0], "FullscreenButton").at("active"), true) << where;
  EXPECT_EQ(ComponentOf(d[0], "Player", "SwerveInput").at("enabled"), false) << where;
  CheckChain(d[0], Names({}), where + " 1");
  for (int n = 1; n <= 11; ++n) CheckLoose(d[0], Names({n}).back(), where + " 1");
  for (const char* type : {"Clover", "Heart", "Hat"}) {
    const json& door = ComponentOf(d[0], std::string(type) + "Door", "TransformDoorManager");
    EXPECT_EQ(door.at("transformType"), type) << where;
    EXPECT_EQ(door.at("activeModels"), json::array({std::string(type) + "Model"})) << where;
  }

  // 2: running; the centre column is in the chain, five money steps and five pickup haptics.
  EXPECT_EQ(ObjectOf(d[1], "FullscreenButton").at("active"), false) << where;
  EXPECT_EQ(ComponentOf(d[1], "Player", "SwerveInput").at("enabled"), true) << where;
  EXPECT_EQ(ComponentOf(d[1], "TutorialManager", "TutorialManager").at("open"), "Swerve") << where;
  CheckChain(d[1], Names({1, 2, 3, 4, 5}), where + " 2");
  EXPECT_FLOAT_EQ(Money(d[1]), 25) << where;
  EXPECT_FLOAT_EQ(d[1].at("prefs").at("Money").at("value").get<float>(), 25) << where;
  EXPECT_EQ(HapticCount(d[1], "Selection"), 5) << where;

  // 3: in the right lane, with its three platforms at the front.
  CheckChain(d[2], Names({1, 2, 3, 4, 5, 6, 7, 8}), where + " 3");
  EXPECT_NEAR(ComponentOf(d[2], "Player", "SwerveInput").at("position")[0].get<double>(), 3.0, 1e-3) << where;
  EXPECT_FLOAT_EQ(Money(d[2]), 40) << where;
  EXPECT_EQ(HapticCount(d[2], "Selection"), 3) << where;

  // 4: the front three met the obstacle and were thrown ahead of it, loose again.
  CheckChain(d[3], Names({1, 2, 3, 4, 5}), where + " 4");
  EXPECT_EQ(ComponentOf(d[3], "ThrowObstacle", "PlatformThrowObstacle").at("hits"), 3) << where;
  EXPECT_EQ(HapticCount(d[3], "RigidImpact"), 3) << where;
  for (int n : {6, 7, 8}) {
    CheckLoose(d[3], Names({n}).back(), where + " 4");
    EXPECT_GT(ObjectOf(d[3], Names({n}).back()).at("position")[2].get<double>(), 62.0) << where << " " << n;
  }
  EXPECT_FLOAT_EQ(Money(d[3]), 40) << where;

  // 5: one landed in the centre lane and joined again, for another money step.
  CheckChain(d[4], Names({1, 2, 3, 4, 5, 6}), where + " 5");
  EXPECT_FLOAT_EQ(Money(d[4]), 45) << where;
  EXPECT_EQ(HapticCount(d[4], "Selection"), 1) << where;

  // 6: the two platforms lagging furthest behind the swerve went through the shredder.
  CheckChain(d[5], Names({1, 2, 3, 4}), where + " 6");
  EXPECT_EQ(ComponentOf(d[5], "Shredder", "PlatformShredder").at("deleted"), 2) << where;
  EXPECT_EQ(FindObject(d[5].at("objects"), "Platform05"), nullptr) << where;
  EXPECT_EQ(FindObject(d[5].at("objects"), "Platform06"), nullptr) << where;

  // 7: the last column joined; the finish stopped the runner and showed the success panel.
  CheckChain(d[6], Names({1, 2, 3, 4, 9, 10, 11}), where + " 7");
  EXPECT_FLOAT_EQ(Money(d[6]), 60) << where;
  EXPECT_FLOAT_EQ(d[6].at("prefs").at("Money").at("value").get<float>(), 60) << where;
  EXPECT_EQ(ComponentOf(d[6], "Money", "MoneyManager").at("label"), "60") << where;
  EXPECT_EQ(HapticCount(d[6], "Selection"), 3) << where;
  EXPECT_EQ(HapticCount(d[6], "Success"), 1) << where;
  EXPECT_EQ(ComponentOf(d[6], "FinishLine", "RunnerFinishLine").at("crossed"), true) << where;
  EXPECT_EQ(ObjectOf(d[6], "FullscreenSuccess").at("active"), true) << where;
  const json& swerve = ComponentOf(d[6], "Player", "SwerveInput");
  EXPECT_EQ(swerve.at("enabled"), false) << where;
  EXPECT_NEAR(swerve.at("position")[2].get<double>(), 149.5, 0.5) << where;
}

// The wallet has no upgrade panel to refresh in this scene: each money step (and the success
// save) ends there after writing the store. Nothing else may fail.
void CheckFailures(const std::vector<std::string>& failures, const std::string& where) {
  for (const std::string& f : failures)
    EXPECT_NE(f.find("UpgradeSystemManager"), std::string::npos) << where << ": " << f;
}

TEST(RunnerPlaythroughTest, InProcess) {
  InProcessRun run;
  std::vector<std::string> failures;
  run.W().failureLog = [&](const std::string& m) { failures.push_back(m); };
  const std::vector<json> dumps = run.Play(ReadText(ScriptPath(kScript)), kScript);
  CheckPlaythrough(dumps, "in process");
  CheckFailures(failures, "in process");
}

// --- the courier binary -------------------------------------------------------------------------

using Result = testsupport::ProcessResult;
using testsupport::Lines;

class RunnerBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir("courier-runner-scene");
    const Result scenes = Run({"--list-scenes"});
    bool listed = false;
    for (const std::string& line : Lines(scenes.out)) {
      std::istringstream fields(line);
      std::string index, name;
      fields >> index >> name;
      listed = listed || name == "runner";
    }
    if (!listed) GTEST_SKIP() << "\"runner\" is not in the build list (app/BuildList.cpp) yet";
  }
  void TearDown() override { testsupport::RemoveDir(dir); }

  Result Run(const std::vector<std::string>& args, const std::string& input = "") {
    return testsupport::RunCourier(dir, args, input);
  }

  fs::path dir;
};

TEST_F(RunnerBinaryTest, ThePlaythroughMatchesTheInProcessRun) {
  const Result r =
      Run({"--headless", "--memory-prefs", "--scene", "runner", "--debug-failures", "--script", ScriptPath(kScript)});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<json> dumps = r.Dumps();
  CheckPlaythrough(dumps, "binary");
  ASSERT_FALSE(dumps.empty());
  EXPECT_EQ(dumps[0].at("scene").at("name"), "runner");
  std::vector<std::string> failures;
  for (const std::string& line : Lines(r.err))
    if (line.find("courier: failure:") != std::string::npos) failures.push_back(line);
  CheckFailures(failures, "binary");

  InProcessRun run;
  const std::vector<json> same = run.Play(ReadText(ScriptPath(kScript)), kScript);
  ASSERT_EQ(same.size(), dumps.size());
  for (std::size_t i = 0; i < dumps.size(); ++i) EXPECT_EQ(dumps[i].at("objects"), same[i].at("objects")) << i;
}

TEST_F(RunnerBinaryTest, TheEarningsAreInTheStoreAtTheNextLaunch) {
  const std::string store = (dir / "prefs.sqlite").string();
  const Result first = Run({"--headless", "--prefs", store, "--scene", "runner", "--script", ScriptPath(kScript)});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const Result second = Run({"--headless", "--prefs", store, "--scene", "runner", "--script", "-"}, "frames 1\ndump\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::vector<json> dumps = second.Dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_FLOAT_EQ(Money(dumps[0]), 60);
  EXPECT_EQ(ComponentOf(dumps[0], "Money", "MoneyManager").at("label"), "60");
  EXPECT_EQ(DumpedChain(dumps[0]), Names({}));
}

}  // namespace
