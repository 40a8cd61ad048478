// End-to-end tests of the `courier` binary (COURIER_BINARY) on the demo scene: options, exit codes,
// the script commands as seen in dumps, determinism (the golden run's hash is kept with every
// scene's, in GoldenHashTest), and what reaches the store.
// Each test runs the real process in a temporary folder; scripts live in tests/app/scripts/.
#include <gtest/gtest.h>
#include <algorithm>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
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
using testsupport::FindObject;
using testsupport::ReadFile;
using Result = testsupport::ProcessResult;

// Built on the source directory because the process works in a temporary folder, where a path
// relative to the repository would not be found. The error tests expect this same string back in
// front of the line number.
std::string Script(const char* name) { return std::string(COURIER_SOURCE_DIR) + "/tests/app/scripts/" + name; }

// Tests go through Run, which picks the scene, or RunScript, which also feeds the script through
// standard input and keeps the store in memory. Tests about saved data call Run with --prefs and a
// file in dir instead.
class RunnerTest : public ::testing::Test {
 protected:
  // A new folder for each test, so a store or events file written by one test cannot change the
  // start of another.
  void SetUp() override { dir = testsupport::MakeTempDir("courier-runner-test"); }
  void TearDown() override { testsupport::RemoveDir(dir); }

  // These tests drive the engine's demo scene; the game's own scene is the runner's default.
  Result Run(std::vector<std::string> args, const std::string& input = "") {
    // The scene goes in front so the caller's last option stays last: {"--headless", "--fps"}
    // becomes --scene demo --headless --fps, and --fps still lacks its value. The search is for
    // the exact word, so a test that passes its own --scene keeps it.
    if (std::find(args.begin(), args.end(), "--scene") == args.end()) args.insert(args.begin(), {"--scene", "demo"});
    return testsupport::RunCourier(dir, args, input);
  }

  // With no --script option the process reads its commands from standard input, which is why
  // errors from these runs name the script <stdin>. The in-memory store makes a run start without
  // saved values, so repeated calls in one test do not affect each other.
  Result RunScript(const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--memory-prefs"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args, script);
  }

  // Runs within one test share this folder, which lets a later run read the store an earlier one
  // saved.
  fs::path dir;
};

TEST_F(RunnerTest, HelpListsTheOptions) {
  const Result r = Run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* opt : {"--headless", "--scene", "--prefs", "--memory-prefs", "--seed", "--fps", "--size",
                          "--seconds", "--script", "--analytics", "--debug-failures", "--list-scenes"})
    EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
  // The default it names is the one a run without --scene starts.
  EXPECT_NE(r.out.find("(default: courier"), std::string::npos) << r.out;
  // Calls RunCourier directly, since Run would add --scene demo and hide the default. One dump
  // with no frames is enough to read the scene's name.
  const Result plain = testsupport::RunCourier(dir, {"--headless", "--memory-prefs"}, "dump\n");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.LastDump().at("scene").at("name"), "courier");
}

TEST_F(RunnerTest, ListScenesShowsTheBuildList) {
  const Result r = Run({"--list-scenes"});
  EXPECT_EQ(r.exitCode, 0);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test: demo
  // has to be the first scene listed, with index 0.
  EXPECT_EQ(r.out.rfind("0  demo  engine demo:", 0), 0u) << r.out;
}

TEST_F(RunnerTest, BadOptionsExitWithTwoNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Messages are matched as substrings, so a case may stop early: the list of scenes is checked up
  // to its first entry. In the --fps --memory-prefs case the following option must not be
  // swallowed as the value, and 0x5 has the WIDTHxHEIGHT form but a width of zero.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--headless", "--fps"}, "--fps needs a value: write --fps N"},
      {{"--headless", "--fps", "0"}, "--fps: \"0\" is not a whole number of frames per second"},
      {{"--headless", "--fps", "--memory-prefs"}, "--fps needs a value"},
      {{"--headless", "--seed", "-1"}, "--seed: \"-1\""},
      {{"--headless", "--size", "1080"}, "--size: \"1080\" is not a screen size"},
      {{"--headless", "--size", "0x5"}, "--size"},
      {{"--headless", "--seconds", "soon"}, "--seconds: \"soon\""},
      {{"--headless", "--headless=yes"}, "--headless takes no value"},
      {{"--headless", "--scene", "nowhere"}, "--scene: no scene \"nowhere\" in the build; the scenes are: demo"},
      {{"--headless", "--memory-prefs", "--prefs", "p.sqlite"}, "--memory-prefs and --prefs exclude each other"},
      {{"--headless", "--memory-prefs", "--script", "missing.txt"}, "--script: cannot read \"missing.txt\""},
#ifndef COURIER_HAS_WINDOW
      // With the window front end built in, this opens a window instead (tests/window/).
      {{"--memory-prefs", "--seconds", "1"}, "this build has no window front end yet; run it with --headless"},
#endif
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected: " << c.message << "\n  got: " << r.err;
    // A rejected command line must leave standard output empty, so a reader of dumps never gets a
    // partial result.
    EXPECT_TRUE(r.out.empty()) << c.message;
  }
}

TEST_F(RunnerTest, CommandsShowInTheDump) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> extra;
    std::int64_t frame;
    bool paused;
    int clicks;
  };
  // Frames follow from the step: 0.5 s at 60 fps is 30, 0.51 s is 30.6 and becomes 31, and 1 s at
  // 30 fps is 30. In the pause case only the 3 frames before and the 2 after count, giving 5. A
  // click or tap takes two frames. The button sits at 540,192 on a 1080x1920 screen; its mirror
  // point is 1920 - 192 = 1728, and at 720x1280 the same spot scales by two thirds to 360,128.
  const std::vector<Case> cases = {
      {"wait counts frames at 60 fps", "wait 0.5\ndump\n", {}, 30, false, 0},
      {"wait rounds up to whole frames", "wait 0.51\ndump\n", {}, 31, false, 0},
      {"--fps sets the step", "wait 1\ndump\n", {"--fps", "30"}, 30, false, 0},
      {"paused frames run nothing", "frames 3\npause\nframes 3\nwait 1\nresume\nframes 2\ndump\n", {}, 5, false, 0},
      {"a dump while paused says so", "pause\ndump\n", {}, 0, true, 0},
      {"click presses and releases", "click CountButton\ndump\n", {}, 2, false, 1},
      {"tap at the button's centre clicks it", "tap 540 192\ndump\n", {}, 2, false, 1},
      {"coordinates start at the bottom: the top is empty", "tap 540 1728\ndump\n", {}, 2, false, 0},
      {"dragging off before release is no click",
       "press 540 192\nframes 1\nmove 540 900\nrelease\nframes 1\ndump\n",
       {},
       2,
       false,
       0},
      {"queued input waits for the next frame", "press 540 192\nrelease\nframes 2\ndump\n", {}, 2, false, 1},
      {"the button moves with the screen size", "tap 360 128\ndump\n", {"--size", "720x1280"}, 2, false, 1},
  };
  for (const Case& c : cases) {
    const Result r = RunScript(c.script, c.extra);
    // ASSERT rather than EXPECT: a failed run may have no dump to parse, so the test ends here and
    // the remaining cases are skipped.
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
    const json d = r.LastDump();
    EXPECT_EQ(d.at("frame").get<std::int64_t>(), c.frame) << c.what;
    EXPECT_EQ(d.at("paused").get<bool>(), c.paused) << c.what;
    EXPECT_EQ(Component(d, "CountButton", "ClickCounter").at("clicks").get<int>(), c.clicks) << c.what;
  }
}

TEST_F(RunnerTest, DumpHasTheDocumentedKeys) {
  // The click takes two frames and the wait sixty, which is where the 62 frames behind the
  // expected time come from.
  const Result r = RunScript("click CountButton\nwait 1\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json d = r.LastDump();
  std::vector<std::string> keys;
  for (const auto& [k, v] : d.items()) keys.push_back(k);
  // The json type keeps object keys sorted, so this list is alphabetical and not in the order of
  // writing. The comparison is exact: a key added to the dump must be added here in its sorted
  // place.
  EXPECT_EQ(keys, (std::vector<std::string>{"analytics", "audio", "failures", "frame", "haptics", "objects", "paused",
                                            "prefs", "render", "scene", "screen", "sounds", "time", "tweens"}));
  EXPECT_EQ(d.at("scene"), (json{{"name", "demo"}, {"index", 0}}));
  EXPECT_EQ(d.at("screen"), (json{{"width", 1080}, {"height", 1920}}));
  EXPECT_EQ(d.at("haptics"), json::array({"LightImpact"}));
  // The demo asks for no sound; the service is set up with the saved choices and the day ambience.
  EXPECT_EQ(d.at("sounds"), json::array());
  // Both sides are compared as parsed values, so spacing and key order do not matter, but an extra
  // or missing field fails.
  EXPECT_EQ(d.at("audio"), json::parse(R"({"ambience":"AmbienceDay","on":true,"suspended":false,"volume":0.8})"));
  EXPECT_EQ(d.at("analytics"), json::parse(R"([{"event":"LevelStarted","level":1}])"));
  EXPECT_EQ(d.at("prefs").at("demoClicks"), (json{{"type", "int"}, {"value", 1}}));
  EXPECT_DOUBLE_EQ(d.at("time").get<double>(), 1.0333);  // 62 frames of 1/60 s, rounded to 4 decimals
  EXPECT_EQ(d.at("failures").get<int>(), 0);
  // The pointer leads into d, which must outlive it. A missing object gives nullptr, hence the
  // ASSERT before the first use.
  const json* tile = FindObject(d.at("objects"), "Tile 0");
  ASSERT_NE(tile, nullptr);
  for (const char* key :
       {"name", "tag", "active", "activeInHierarchy", "position", "rotation", "scale", "components", "children"})
    EXPECT_TRUE(tile->contains(key)) << key;
  EXPECT_EQ(tile->at("components").at(0).at("type"), "MeshRenderer");
  EXPECT_EQ(tile->at("components").at(0).at("enabled"), true);
}

TEST_F(RunnerTest, NewsSinceTheLastDumpAreNotRepeated) {
  // No frame runs between the two dumps, so anything in the second list could only be a repeat of
  // the first.
  const Result r = RunScript("click CountButton\ndump\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = r.Lines();
  // Guards the two index accesses below.
  ASSERT_EQ(lines.size(), 2u);
  const json first = json::parse(lines[0]), second = json::parse(lines[1]);
  EXPECT_EQ(first.at("haptics").size(), 1u);
  EXPECT_EQ(first.at("analytics").size(), 1u);
  EXPECT_TRUE(second.at("haptics").empty());
  EXPECT_TRUE(second.at("analytics").empty());
}

TEST_F(RunnerTest, SameSeedAndScriptGiveTheSameBytes) {
  const std::vector<std::string> args = {"--headless", "--memory-prefs", "--seed",
                                         "7",          "--script",       Script("golden.txt")};
  // Both runs keep their store in memory, so the first leaves no saved values that could make the
  // second differ.
  const Result a = Run(args), b = Run(args);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  ASSERT_EQ(a.Lines().size(), 3u);
  // Compares the whole output, so the earlier dumps have to agree as well as the last one.
  EXPECT_EQ(a.out, b.out);
  const Result other = Run({"--headless", "--memory-prefs", "--seed", "8", "--script", Script("golden.txt")});
  EXPECT_NE(a.out, other.out) << "the seed should reach the scene's random source";

  // Its hash is stored with every scene's (GoldenHashTest); what the run must have done:
  const std::string last = a.Lines().back();
  const json d = json::parse(last);
  EXPECT_EQ(Component(d, "CountButton", "ClickCounter").at("clicks"), 2);
  EXPECT_EQ(Component(d, "CountButton", "ClickCounter").at("tweensDone"), 2);
  // Lower bounds suffice for the counters that depend on movement and timing, as the exact values
  // are already pinned by the stored hash of the final dump.
  EXPECT_GT(Component(d, "Gate A", "GateCounter").at("enters").get<int>(), 0);
  EXPECT_GT(Component(d, "Gate B", "GateCounter").at("exits").get<int>(), 0);
  EXPECT_GT(Component(d, "Blinker", "Blinker").at("toggles").get<int>(), 5);
  // A failure caught by the engine is counted but does not end the run: the exit code above is
  // still 0.
  EXPECT_EQ(d.at("failures"), 1) << "the crate watcher's read after the crate is gone";
  EXPECT_EQ(FindObject(d.at("objects"), "Crate"), nullptr);
}

TEST_F(RunnerTest, BadScriptLineStopsBeforeAnythingRuns) {
  const std::string prefs = (dir / "prefs.sqlite").string();
  // This good run creates the store, so the failing runs below have saved data they could spoil.
  ASSERT_EQ(Run({"--headless", "--prefs", prefs, "--script", Script("click_once.txt")}).exitCode, 0);
  const std::string before = ReadFile(prefs);
  // An empty snapshot would make the later comparisons prove nothing.
  ASSERT_FALSE(before.empty());

  const Result bad = Run({"--headless", "--prefs", prefs, "--script", Script("bad_line.txt")});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("courier: " + Script("bad_line.txt") + ":4: unknown command \"wiat\""), std::string::npos)
      << bad.err;
  EXPECT_TRUE(bad.out.empty());
  // Compares the raw bytes of the store file, which also catches a rewrite that leaves the values
  // alone.
  EXPECT_EQ(ReadFile(prefs), before);

  // A command that fails while running is reported the same way and does not flush either.
  const Result missing = Run({"--headless", "--prefs", prefs, "--script", Script("missing_button.txt")});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find(Script("missing_button.txt") + ":4: click: no object \"Canvas/NoSuchButton\""),
            std::string::npos)
      << missing.err;
  EXPECT_EQ(ReadFile(prefs), before);
}

TEST_F(RunnerTest, ClickErrorsSayWhatIsWrong) {
  struct Case {
    const char* script;
    std::string message;
  };
  // Lamp has no Button in either of the first two cases, but by frame 31 it is switched off and
  // the message says that instead: the check for being active comes before the one for a Button.
  const std::vector<Case> cases = {
      {"frames 1\nclick Lamp\n", "<stdin>:2: click: \"Lamp\" has no Button"},
      {"frames 31\nclick Lamp\n", "<stdin>:2: click: \"Lamp\" is not active (\"Lamp\" is switched off)"},
      {"click Canvas/Nothing\n", "<stdin>:1: click: no object \"Canvas/Nothing\""},
  };
  for (const Case& c : cases) {
    const Result r = RunScript(c.script);
    EXPECT_EQ(r.exitCode, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected: " << c.message << "\n  got: " << r.err;
  }
}

TEST_F(RunnerTest, DebugFailuresPrintsCaughtFailures) {
  // Three seconds are 180 frames, enough to pass frame 121, where the watcher's routine fails.
  const char* script = "wait 3\ndump\n";
  const Result quiet = RunScript(script);
  const Result loud = RunScript(script, {"--debug-failures"});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  ASSERT_EQ(loud.exitCode, 0) << loud.err;
  // Without the option the failure is silent on standard error and shows only as the count in the
  // dump.
  EXPECT_TRUE(quiet.err.empty()) << quiet.err;
  EXPECT_NE(loud.err.find("courier: failure: frame 121: routine step of CrateWatcher on \"CrateWatcher\" ended: "),
            std::string::npos)
      << loud.err;
  // Printing changes nothing in the run itself.
  EXPECT_EQ(quiet.out, loud.out);
  EXPECT_EQ(quiet.LastDump().at("failures"), 1);
  // The failure ends the routine but not its component, which stays enabled with the one look it
  // had completed.
  EXPECT_EQ(Component(quiet.LastDump(), "CrateWatcher", "CrateWatcher"),
            (json{{"type", "CrateWatcher"}, {"enabled", true}, {"looks", 1}, {"watching", false}}));
}

TEST_F(RunnerTest, QuitFlushesTheStore) {
  // The folder "nested" does not exist in the new temporary folder, so the process has to create
  // it before it can open the store.
  const std::string prefs = (dir / "nested" / "prefs.sqlite").string();
  const Result first = Run({"--headless", "--prefs", prefs, "--script", Script("click_once.txt")});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // --seconds without a script: two seconds of game time, then quit (which saves the play time).
  ASSERT_EQ(Run({"--headless", "--prefs", prefs, "--seconds", "2"}).exitCode, 0);
  // The dump comes before any frame, so it shows what was loaded from the file: demoRuns is still
  // 2 because the third run's Start has not counted itself yet.
  const Result third = Run({"--headless", "--prefs", prefs, "--script", "-"}, "dump\n");
  ASSERT_EQ(third.exitCode, 0) << third.err;
  const json p = third.LastDump().at("prefs");
  EXPECT_EQ(p.at("demoClicks"), (json{{"type", "int"}, {"value", 1}}));
  EXPECT_EQ(p.at("demoRuns"), (json{{"type", "int"}, {"value", 2}})) << "written at Start of the second run";
  EXPECT_EQ(p.at("demoPlayTime").at("type"), "float");
  // (3 + 120) / 60 = 2.05 s, so play time adds up across runs. The tolerance leaves room for the
  // value being stored as a float.
  EXPECT_NEAR(p.at("demoPlayTime").at("value").get<double>(), 2.05, 1e-3) << "three frames of run one, 120 of run two";
}

TEST_F(RunnerTest, SecondsRunsOnAfterTheScriptAndAnalyticsGoToTheFile) {
  const std::string prefs = (dir / "prefs.sqlite").string(), analytics = (dir / "events.jsonl").string();
  // --seconds is a total of game time, not an extra: half a second in the script, half after it.
  const Result r = Run({"--headless", "--prefs", prefs, "--script", "-", "--seconds", "1", "--analytics", analytics},
                       "frames 30\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The dump is taken when the script reaches it, halfway through the requested second.
  EXPECT_EQ(r.LastDump().at("frame"), 30);
  EXPECT_EQ(ReadFile(analytics), "{\"event\":\"LevelStarted\",\"level\":1,\"seq\":1}\n");
  // A second run on the same store reads back the play time saved when the first one quit, which
  // its own dump at frame 30 was too early to show.
  const Result after = Run({"--headless", "--prefs", prefs}, "dump\n");
  ASSERT_EQ(after.exitCode, 0) << after.err;
  // 60 frames make 1.0 s; if --seconds were added on top of the script's 30 frames, this would be
  // 1.5.
  EXPECT_NEAR(after.LastDump().at("prefs").at("demoPlayTime").at("value").get<double>(), 1.0, 1e-3);
}

}  // namespace
