// Golden determinism of every scene: a scripted headless run of each scene through the real
// `courier` binary (COURIER_BINARY) ends on the very dump whose hash tests/golden/hashes.txt
// stores. The browser build checks its runs against the same file. Each run is also checked for
// what it must have done, so that a regenerated hash still stands for a working scene.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/CourierProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::Component;

const fs::path kHashFile = fs::path(COURIER_SOURCE_DIR) / "tests/golden/hashes.txt";
const char* const kRegenerate = "COURIER_GOLDEN_UPDATE=1 build/courier_tests --gtest_filter='*GoldenHashTest*'";

struct GoldenRun {
  std::string scene;
  std::string seed;
  std::string script;  // relative to the repository root
  std::string hash;    // 0x and 16 hex digits
};

// The rows of the hash file; a malformed row names its line.
std::vector<GoldenRun> ReadRuns() {
  std::vector<GoldenRun> runs;
  std::istringstream in(testsupport::ReadFile(kHashFile));
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    GoldenRun run;
    std::string extra;
    if (!(fields >> run.scene >> run.seed >> run.script >> run.hash) || (fields >> extra) || run.hash.size() != 18 ||
        run.hash.rfind("0x", 0) != 0)
      throw std::runtime_error(kHashFile.string() + ":" + std::to_string(number) +
                               ": expected SCENE SEED SCRIPT 0x<16 hex digits>, got \"" + line + "\"");
    runs.push_back(run);
  }
  return runs;
}

std::string Fnv1a(const std::string& s) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  char text[19];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Puts `hash` into the HASH column of `scene`'s row, keeping everything else of the file.
void StoreHash(const std::string& scene, const std::string& hash) {
  std::istringstream in(testsupport::ReadFile(kHashFile));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string first;
    if (!line.empty() && line.front() != '#' && (fields >> first) && first == scene)
      line.replace(line.rfind("0x"), 18, hash);
    out += line + "\n";
  }
  testsupport::WriteFile(kHashFile, out);
}

const json& Pref(const json& dump, const std::string& key) { return dump.at("prefs").at(key).at("value"); }

// What each scene's golden run must have done, on all of its dumps.
using Check = std::function<void(const std::vector<json>& dumps)>;
const std::map<std::string, Check>& Checks() {
  static const std::map<std::string, Check> checks = {
      // RunnerTest.SameSeedAndScriptGiveTheSameBytes checks what the demo's golden run does.
      {"demo", [](const std::vector<json>&) {}},
      {"courier",
       [](const std::vector<json>& dumps) {
         const json& last = dumps.back();
         EXPECT_GE(last.at("time").get<double>(), 20 * 60) << "at least twenty minutes of play";
         EXPECT_EQ(last.at("failures"), 0);
         EXPECT_GE(Pref(last, "Button1_Level").get<int>(), 5) << "motors bought";
         EXPECT_GE(Pref(last, "Button2_Level").get<int>(), 2) << "a merge";
         EXPECT_GE(Pref(last, "Button3_Level").get<int>(), 2) << "the income raised";
         EXPECT_EQ(Pref(last, "whichPath"), 1) << "the second path opened";
         EXPECT_GT(Pref(last, "deliveredBoxes").get<double>(), 500);
         bool night = false;
         for (const json& d : dumps)
           night = night || Component(d, "Directional Light", "GeceGunduz").at("isNight").get<bool>();
         EXPECT_TRUE(night) << "no dump of the run is at night";
       }},
      {"walker", [](const std::vector<json>& dumps) { EXPECT_EQ(dumps.back().at("failures"), 0); }},
      {"runner", [](const std::vector<json>& dumps) { EXPECT_EQ(dumps.back().at("failures"), 0); }},
  };
  return checks;
}

class GoldenHashTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { dir = testsupport::MakeTempDir("courier-golden"); }
  void TearDown() override { testsupport::RemoveDir(dir); }
  fs::path dir;
};

TEST_P(GoldenHashTest, TheSceneEndsOnItsStoredDump) {
  const std::string scene = GetParam();
  GoldenRun run;
  for (const GoldenRun& r : ReadRuns())
    if (r.scene == scene) run = r;
  ASSERT_EQ(run.scene, scene) << kHashFile.string() << " has no row for " << scene;

  const std::string script = (fs::path(COURIER_SOURCE_DIR) / run.script).string();
  const testsupport::ProcessResult r = testsupport::RunCourier(
      dir, {"--headless", "--memory-prefs", "--scene", scene, "--seed", run.seed, "--script", script});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = r.Lines();
  ASSERT_FALSE(lines.empty()) << "the " << scene << " run printed no dump";
  Checks().at(scene)(r.Dumps());

  const std::string hash = Fnv1a(lines.back());
  const char* update = std::getenv("COURIER_GOLDEN_UPDATE");
  if (update != nullptr && std::string(update) == "1") {
    if (hash != run.hash) StoreHash(scene, hash);
    std::cout << scene << ": " << hash << (hash != run.hash ? " (stored)" : " (unchanged)") << "\n";
    return;
  }
  EXPECT_EQ(hash, run.hash) << "the " << scene << " run (seed " << run.seed << ", " << run.script
                            << ") now ends on another dump, hash " << hash << ".\n  If the change is intended,"
                            << " regenerate " << kHashFile.string() << " with\n    " << kRegenerate
                            << "\n  and say in the commit why the hashes moved.\n  Final dump: "
                            << lines.back().substr(0, 400) << "...";
}

std::vector<std::string> CheckedScenes() {
  std::vector<std::string> scenes;
  for (const auto& [scene, check] : Checks()) scenes.push_back(scene);
  return scenes;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenHashTest, ::testing::ValuesIn(CheckedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A new scene needs a golden run: the hash file and this test list every scene of the build.
TEST(GoldenHashListTest, EverySceneOfTheBuildHasARun) {
  const fs::path dir = testsupport::MakeTempDir("courier-golden-list");
  const testsupport::ProcessResult r = testsupport::RunCourier(dir, {"--list-scenes"});
  testsupport::RemoveDir(dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::set<std::string> built, stored;
  for (const std::string& line : r.Lines()) {
    std::istringstream fields(line);
    std::string index, name;
    if (fields >> index >> name) built.insert(name);
  }
  for (const GoldenRun& run : ReadRuns()) EXPECT_TRUE(stored.insert(run.scene).second) << "two rows for " << run.scene;
  const std::vector<std::string> scenes = CheckedScenes();
  const std::set<std::string> checked(scenes.begin(), scenes.end());
  EXPECT_EQ(stored, built) << kHashFile.string() << " should have one row for each scene of --list-scenes";
  EXPECT_EQ(checked, built) << "GoldenHashTest should check each scene of --list-scenes";
}

}  // namespace
