// A scripted playthrough of the courier scene through the real `courier` binary (COURIER_BINARY):
// a new player's first session up to the second path, then a restart with the same store that finds
// everything restored. Scripts live in tests/scenes/scripts/; the store is a SQLite file in a temp dir.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Script(const char* name) { return std::string(COURIER_SOURCE_DIR) + "/tests/scenes/scripts/" + name; }

struct Session {
  int exitCode = -1;
  std::string err;
  std::vector<json> dumps;
};

// Depth-first search of a dump's object tree.
const json* FindObject(const json& objects, const std::string& name) {
  for (const json& o : objects) {
    if (o.at("name") == name) return &o;
    if (const json* found = FindObject(o.at("children"), name)) return found;
  }
  return nullptr;
}

const json& Object(const json& dump, const std::string& name) {
  const json* o = FindObject(dump.at("objects"), name);
  if (!o) throw std::runtime_error("no object " + name + " in the dump");
  return *o;
}

const json& Component(const json& dump, const std::string& object, const std::string& type) {
  for (const json& c : Object(dump, object).at("components"))
    if (c.at("type") == type) return c;
  throw std::runtime_error(object + " has no " + type + " in the dump");
}

bool Shown(const json& dump, const std::string& object) { return Object(dump, object).at("activeInHierarchy").get<bool>(); }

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
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "courier-playthrough-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Runs the courier scene on the store in `dir` with one script; output goes through files so a
  // long run cannot fill a pipe and stall.
  Session Play(const char* script) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::vector<std::string> args = {COURIER_BINARY, "--headless",       "--scene", "courier", "--prefs",
                                     (dir / "prefs.sqlite").string(), "--debug-failures", "--script", Script(script)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int fi = open("/dev/null", O_RDONLY);
      const int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fi < 0 || fo < 0 || fe < 0) _exit(126);
      dup2(fi, 0);
      dup2(fo, 1);
      dup2(fe, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    Session s;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return s;
    s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    s.err = ReadFile(err);
    std::istringstream lines(ReadFile(out));
    for (std::string line; std::getline(lines, line);) s.dumps.push_back(json::parse(line));
    return s;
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
  EXPECT_EQ(Component(before, "Money", "MoneyManager").at("label"), Component(saved, "Money", "MoneyManager").at("label"));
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
