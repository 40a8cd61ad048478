// The runner's level flow through the real `courier` binary (scripts/level_flow.txt): a run that
// reaches the finish without a platform fails and RETRY plays the level again; a run that brings
// platforms home succeeds and CONTINUE starts the next level. Each new run is a fresh runner scene.
#include <filesystem>
#include <string>
#include <vector>

#include "RunnerFixtures.h"
#include "tests/support/CourierProcess.h"

namespace {

using namespace runnertest;

int CountObjects(const json& objects, const std::string& name) {
  int n = 0;
  for (const json& o : objects) n += (o.at("name") == name ? 1 : 0) + CountObjects(o.at("children"), name);
  return n;
}

bool Shown(const json& dump, const std::string& name) { return ObjectOf(dump, name).at("activeInHierarchy") == true; }

std::string LevelLabel(const json& dump) { return ComponentOf(dump, "LevelText", "Text").at("text"); }

json Events(std::initializer_list<json> events) { return json(events); }

TEST(RunnerLevelFlowTest, RetryPlaysTheLevelAgainAndContinueStartsTheNext) {
  const std::filesystem::path dir = testsupport::MakeTempDir("courier-runner-levels");
  const testsupport::ProcessResult r = testsupport::RunCourier(
      dir, {"--headless", "--memory-prefs", "--scene", "runner", "--script", ScriptPath("level_flow.txt")});
  testsupport::RemoveDir(dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<json> d = r.Dumps();
  ASSERT_EQ(d.size(), 5u);
  for (const json& dump : d) {
    EXPECT_EQ(dump.at("scene").at("name"), "runner");
    // The loader outlives each scene it loads; a reloaded scene makes no second one.
    EXPECT_EQ(CountObjects(dump.at("objects"), "LevelManager"), 1);
  }

  // 1: every platform missed: the run failed.
  EXPECT_EQ(DumpedChain(d[0]), std::vector<std::string>{"Player"});
  EXPECT_TRUE(Shown(d[0], "FullscreenFail"));
  EXPECT_FALSE(Shown(d[0], "FullscreenSuccess"));
  EXPECT_EQ(ComponentOf(d[0], "Player", "SwerveInput").at("enabled"), false);
  EXPECT_EQ(d[0].at("analytics").back(), json({{"event", "LevelFailed"}}));

  // 2: RETRY: the same level from its start, waiting for the start tap.
  EXPECT_TRUE(Shown(d[1], "FullscreenButton"));
  EXPECT_FALSE(Shown(d[1], "FullscreenFail"));
  EXPECT_EQ(ObjectOf(d[1], "Player").at("position"), json::array({0, 0, 0}));
  EXPECT_EQ(DumpedChain(d[1]), std::vector<std::string>{"Player"});
  EXPECT_EQ(d[1].at("prefs").at("Level").at("value"), 1);
  EXPECT_EQ(LevelLabel(d[1]), "LVL 1");

  // 3: platforms brought home: the run succeeded.
  EXPECT_GT(DumpedChain(d[2]).size(), 1u);
  EXPECT_TRUE(Shown(d[2], "FullscreenSuccess"));
  EXPECT_EQ(d[2].at("analytics"), Events({{{"event", "LevelStarted"}, {"level", 1}}, {{"event", "LevelCompleted"}}}));

  // 4: CONTINUE: the next level, a fresh run waiting for the start tap.
  EXPECT_TRUE(Shown(d[3], "FullscreenButton"));
  EXPECT_FALSE(Shown(d[3], "FullscreenSuccess"));
  EXPECT_EQ(ObjectOf(d[3], "Player").at("position"), json::array({0, 0, 0}));
  EXPECT_EQ(d[3].at("prefs").at("Level").at("value"), 2);
  EXPECT_EQ(LevelLabel(d[3]), "LVL 2");

  // 5: and it plays: the runner is under way and collecting again.
  EXPECT_EQ(ComponentOf(d[4], "Player", "SwerveInput").at("enabled"), true);
  EXPECT_GT(ObjectOf(d[4], "Player").at("position")[2].get<double>(), 10.0);
  EXPECT_GT(DumpedChain(d[4]).size(), 1u);
  EXPECT_EQ(d[4].at("analytics"), Events({{{"event", "LevelStarted"}, {"level", 2}}}));
}

}  // namespace
