// End-to-end tests of the player's saves through the real `courier` binary: the fleet saved in the
// frame after motors appear, hostile stored values, kills at random moments, quit signals, a second
// game on a store in use, a save that fails at quit, and the runner's own files kept off the store.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/SqlitePrefs.h"
#include "shell/SavedKeys.h"
#include "tests/support/CourierProcess.h"
#include "tests/support/SqliteExec.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Component;
using testsupport::FindObject;
using testsupport::ProcessResult;
using testsupport::RunCourier;

// Gives each test its own temporary folder and store path, and two ways to drive the binary: Play
// runs a script to its end, while Spawn and Wait leave the game running so that the test can
// signal it or look at its store. What the game saved is checked through a separate SQLite
// connection, in Read, not through the game itself.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp chooses the path but creates no store file, so a test may start with Seed or let the
    // game make its own store.
    dir = testsupport::MakeTempDir("courier-save-test");
    store = (dir / "prefs.sqlite").string();
  }
  void TearDown() override { testsupport::RemoveDir(dir); }

  // Runs the game to its end on the fixture's store. `--script -` makes it take the script from
  // standard input, and `extra` goes after the standard arguments.
  ProcessResult Play(const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--prefs", store, "--script", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCourier(dir, args, script);
  }

  // The store's rows as SQL sets them, for the values a test starts from.
  void Seed(const std::string& rowsSql) const {
    // The CREATE TABLE has no IF NOT EXISTS, so a store that already has the table must be removed
    // before it is seeded again, as the loops below do. `rowsSql` is appended to the same SQL text
    // and may hold several statements, triggers included. Rows of type 0 fill ivalue; rows of type
    // 1 fill fvalue or fbits.
    testsupport::ExecSql(store,
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, "
                         "fvalue REAL, fbits INTEGER);" +
                             rowsSql);
  }

  // Starts courier without waiting for it; standard output and error go to files in the folder.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& input, const std::string& tag) const {
    // The input is written before the fork, so it is complete when the child opens it. The tag
    // names all three files; two games running at once in one folder would need different tags.
    const fs::path in = dir / (tag + ".in");
    testsupport::WriteFile(in, input);
    std::vector<std::string> all = {COURIER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    // The child returns from neither branch: it becomes courier or leaves through _exit. The
    // parent gets the pid at once and must reap it with Wait.
    const pid_t pid = fork();
    if (pid == 0) {
      std::vector<char*> argv;
      // execv wants a null-terminated array of mutable char pointers. They point into `all`, which
      // the child has as its own copy and which stays alive until the exec replaces the process.
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      const int fi = open(in.c_str(), O_RDONLY);
      const int fo = open((dir / (tag + ".out")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int fe = open((dir / (tag + ".err")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // _exit skips the exit handlers and the stdio buffers copied from the test process, which a
      // plain exit would run and flush a second time. Wait reports 126 for a file that did not
      // open and 127 for a failed exec.
      if (fi < 0 || fo < 0 || fe < 0) _exit(126);
      dup2(fi, 0);
      dup2(fo, 1);
      dup2(fe, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }
  // Also works while the game is still running, giving what it has written so far; the WaitForKey
  // assertions use it to explain a timeout.
  std::string Err(const std::string& tag) const { return testsupport::ReadFile(dir / (tag + ".err")); }

  // Folds both ways a process can end into one number, as shells do: a normal exit gives its code,
  // a death by signal gives 128 plus the signal number, so SIGKILL (9) gives 137. A failed waitpid
  // gives -1, which no exit code can equal.
  static int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Reads one number from the store beside the running game, as another program would.
  double Read(const std::string& key) const {
    // The connection is read-only, so looking cannot create the store or change it. The result
    // stays -1 when the file, the table or the row is not there, so a test should use Read for
    // values that cannot be negative. A row with both number columns NULL reads as 0.
    sqlite3* db = nullptr;
    double value = -1;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      // The game may be in the middle of a commit; SQLite then retries for up to 2 s instead of
      // failing at once with a busy error, which would look like a missing key.
      sqlite3_busy_timeout(db, 2000);
      sqlite3_stmt* stmt = nullptr;
      // Whole numbers sit in ivalue and floats in fvalue, so COALESCE takes whichever is set and
      // the caller needn't know the type.
      if (sqlite3_prepare_v2(db, "SELECT COALESCE(ivalue, fvalue) FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
          SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_double(stmt, 0);
      }
      // The statement has to be finalized before the close, or SQLite refuses to close the
      // connection. Finalizing a null statement, as after a failed prepare, does nothing.
      sqlite3_finalize(stmt);
    }
    // Runs after a failed open too, because sqlite3_open_v2 usually hands back a handle even then,
    // and it must be released.
    sqlite3_close(db);
    return value;
  }

  // Waits (up to 20 s) until the running game has stored `key`.
  bool WaitForKey(const std::string& key) const {
    // 400 looks with 50 ms between them make the 20 s; time spent in Read comes on top. The test
    // for >= 0 relies on Read giving -1 for an absent key, so a stored 0 counts as present.
    for (int i = 0; i < 400; ++i) {
      if (Read(key) >= 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  fs::path dir;
  // Kept as a string because it goes into command lines, expected messages and the `-journal` name
  // beside it.
  std::string store;
};

// --- the fleet ---------------------------------------------------------------------------------

TEST_F(SaveTest, AFleetPausedInTheFrameAfterItsMotorsAppearIsSavedWithTheirLevels) {
  // In both cases the pause follows the click that brings a motor with no wait between them, so a
  // save that lagged behind the fleet would store a wrong count or leave out a level.
  struct Case {
    const char* name;
    const char* seedSql;
    const char* script;
    int motors;
  };
  // The start tap alone gives one motor. In the second case 1000 money pays for Upgrade1, which
  // adds a second, so the store must hold MotorsCount 2 with Motor0 and Motor1 at level 1.
  const Case cases[] = {
      {"start tap", "", "click FullscreenButton\npause\n", 1},
      {"purchase", "INSERT INTO prefs VALUES('Money', 1, NULL, 1000.0, NULL);",
       "click FullscreenButton\nwait 1\nclick Upgrade1\npause\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left its store here, and Seed needs a file without the table.
    fs::remove(store);
    Seed(c.seedSql);
    ASSERT_EQ(Play(c.script).exitCode, 0);
    EXPECT_EQ(Read("MotorsCount"), c.motors);
    for (int i = 0; i < c.motors; ++i) EXPECT_EQ(Read("Motor" + std::to_string(i)), 1) << i;

    // A second process on the same store proves that the saved rows can be loaded back into a
    // fleet, not just that they were written.
    const ProcessResult next = Play("click FullscreenButton\nwait 1\ndump\n");
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const auto fleet = Component(next.LastDump(), "GameManager", "GManager").at("fleet");
    ASSERT_EQ(fleet.size(), static_cast<std::size_t>(c.motors));
    for (const auto& m : fleet) EXPECT_EQ(m.at("level"), 1);
  }
}

// --- stored values out of range ----------------------------------------------------------------

TEST_F(SaveTest, HostileStoredValuesArePutRightOnceAndThePlayGoesOn) {
  // The rows break their ranges in different ways: an index too high, counts and levels at the
  // largest 32-bit int, a level of 0, a negative price, a huge price, floats given as raw bits and
  // a flag of 2. The last key is built from bytes because 0xEE followed by `e` is not valid UTF-8
  // and could not be written as a plain literal.
  Seed(
      "INSERT INTO prefs VALUES('whichPath', 0, 9, NULL, NULL), ('MotorsCount', 0, 2147483647, NULL, NULL),"
      "('Motor0', 0, 0, NULL, NULL), ('Button1_Level', 0, 2147483647, NULL, NULL),"
      "('Button3_Level', 0, 2147483647, NULL, NULL), ('Money', 1, NULL, NULL, 2143289344),"
      "('Button1_Money', 1, NULL, -100, NULL), ('Button3_Money', 1, NULL, 1e30, NULL),"
      "('Button4_Money', 1, NULL, NULL, 2139095040), ('realIncomeCounter', 0, 2, NULL, NULL),"
      "(CAST(X'4D6FEE6579' AS TEXT), 0, 5, NULL, NULL);");
  const ProcessResult first = Play("click FullscreenButton\nwait 30\ntap 540 900\nwait 1\ndump\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // Each of these keys must be named in a report on standard error. Motor0 was seeded with 0 as
  // well but is not asked for here.
  for (const char* key : {"whichPath", "MotorsCount", "Button1_Level", "Button3_Level", "Money", "Button1_Money",
                          "Button3_Money", "Button4_Money", "realIncomeCounter"})
    EXPECT_NE(first.err.find("the saved " + std::string(key) + " = "), std::string::npos) << key << ": " << first.err;
  // The doubled backslash makes this a search for the printed escape `\xEE`, not for the raw byte,
  // so the report itself stays readable text.
  EXPECT_NE(first.err.find("'Mo\\xEEey'"), std::string::npos) << first.err;

  const auto dump = first.LastDump();
  EXPECT_EQ(dump.at("failures"), 0);
  const auto gman = Component(dump, "GameManager", "GManager");
  // The stored 9 comes back as 3.
  EXPECT_EQ(gman.at("whichPath"), 3);
  EXPECT_EQ(gman.at("fleet").size(), 1u) << "no placeable entry: the first motor, as in a new game";
  const std::string label = Component(dump, "Money", "MoneyManager").at("label");
  EXPECT_LE(label.size(), 8u) << label;
  for (const auto& b : Component(dump, "UpgradePanel", "UpgradeSystemManager").at("buttons")) {
    // These bounds would catch the seeded -100 and 1e30 if either reached a button. The price is
    // asked to be above 0, so a correction down to zero would fail too.
    EXPECT_GT(b.at("price").get<double>(), 0) << b.dump();
    EXPECT_LT(b.at("price").get<double>(), 1e9) << b.dump();
  }

  // Everything was put right in the store, so the next start has nothing to say.
  const ProcessResult second = Play("wait 1\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.err, "");
}

// --- kills -------------------------------------------------------------------------------------

// A playing game is killed at random moments; every time the store opens whole, holds values the
// game can live with, and is recent: it changed after a look taken 0.6 s before the kill.
TEST_F(SaveTest, KillsAtRandomMomentsLeaveAConsistentRecentStore) {
  // The fixed seed makes a given build draw the same six moments on every run, so a failure can be
  // repeated.
  std::mt19937 random(20261225);
  // The lower bound must stay above 600 ms, because the first look is taken 600 ms before the
  // kill: at 700 it falls 100 ms after the clock starts.
  std::uniform_int_distribution<int> moment(700, 1600);
  const int kills = 6;
  int survived = 0;
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE(k);
    fs::remove(store);
    // A killed game can leave a journal behind. SQLite would take it for an unfinished change to
    // the newly seeded store and roll its old pages into it.
    fs::remove(store + "-journal");
    Seed("INSERT INTO prefs VALUES('Money', 1, NULL, 100000.0, NULL), ('tutControl', 0, 8, NULL, NULL);");
    // The money covers three purchases, and the last wait is far longer than the test, so the
    // script does not end before the kill.
    const pid_t game = Spawn(
        {"--headless", "--prefs", store, "--autosave", "0.1", "--script", "-"},
        "click FullscreenButton\nwait 1\nclick Upgrade1\nwait 1\nclick Upgrade1\nwait 1\nclick Upgrade1\nwait 100000\n",
        "kill");
    // The clock starts once the fleet is in the store, so slow process start-up does not eat into
    // the random moment.
    ASSERT_TRUE(WaitForKey("MotorsCount")) << Err("kill");
    const auto started = std::chrono::steady_clock::now();
    // With a draw of 1000, the first look comes at 400 ms and the second at 1000 ms, just before
    // the kill. The sleeps use absolute times, so the time a Read takes does not add up.
    const int at = moment(random);
    std::this_thread::sleep_until(started + std::chrono::milliseconds(at - 600));
    const double earlier = Read("deliveredBoxes");
    std::this_thread::sleep_until(started + std::chrono::milliseconds(at));
    const double justBefore = Read("deliveredBoxes");
    kill(game, SIGKILL);
    // 137 shows that the game was still running and died of this signal; a game that had crashed
    // or quit earlier would give another value.
    ASSERT_EQ(Wait(game), 128 + SIGKILL);

    ::testing::internal::CaptureStderr();
    // The store is now opened inside the test process, so its complaints would go to the test's
    // own standard error, captured here. The catch below makes sure the capture is also ended when
    // opening throws.
    bool whole = false;
    try {
      engine::SqlitePrefs prefs(store);
      // An empty result from CheckStoredValues means it found nothing to correct.
      whole = SavedKeys::CheckStoredValues(prefs).empty();
      EXPECT_TRUE(whole) << "values in range";
      // One motor from the start tap and three purchases make 4.
      const int motors = prefs.GetInt("MotorsCount");
      EXPECT_EQ(motors, 4) << "the three bought motors were stored with the first";
      for (int i = 0; i < motors; ++i) EXPECT_EQ(prefs.GetInt("Motor" + std::to_string(i)), 1);
      const float delivered = prefs.GetFloat("deliveredBoxes");
      EXPECT_GE(delivered, justBefore) << "nothing flushed is lost";
      EXPECT_GT(delivered, earlier) << "stored within the last 0.6 s";
      // The EXPECTs above do not stop the round, so the same conditions are gathered here for the
      // count of survived rounds.
      whole = whole && motors == 4 && delivered >= justBefore && delivered > earlier;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "") << "nothing damaged";
    EXPECT_FALSE(fs::exists(store + ".damaged-1"));
    if (whole && said.empty()) ++survived;
  }
  EXPECT_EQ(survived, kills);
}

// --- signals -----------------------------------------------------------------------------------

TEST_F(SaveTest, QuitSignalsSaveAndExitZero) {
  // The store is removed for each signal, so a demoRuns left by the previous round cannot satisfy
  // WaitForKey before the new game has started.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    fs::remove(store);
    const pid_t game = Spawn(
        {"--headless", "--scene", "demo", "--prefs", store, "--autosave", "0.1", "--seconds", "1000000"}, "", "signal");
    ASSERT_TRUE(WaitForKey("demoRuns")) << Err("signal");
    kill(game, signal);
    // A game that simply died of SIGTERM would give 128 + 15 = 143 here, so 0 means that it caught
    // the signal and left by itself.
    EXPECT_EQ(Wait(game), 0) << Err("signal");
    EXPECT_GT(Read("demoPlayTime"), 0) << "the quit ran: the director added the play time";
  }
}

TEST_F(SaveTest, AClosedStandardOutputDoesNotSkipTheSave) {
  // Spawn sends standard output to a file, so this test forks by hand to put a pipe there. The
  // read end is closed before the fork; if the child inherited it, the pipe would still have a
  // reader and writes would succeed.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  close(pipeEnds[0]);  // nobody reads: every write gets SIGPIPE
  std::string script;
  // The 200 dumps keep the game writing to the broken pipe long before its script is over.
  for (int i = 0; i < 200; ++i) script += "wait 0.1\ndump\n";
  testsupport::WriteFile(dir / "pipe.in", script);
  const pid_t game = fork();
  if (game == 0) {
    const int in = open((dir / "pipe.in").c_str(), O_RDONLY);
    dup2(in, 0);
    dup2(pipeEnds[1], 1);
    const std::string scene = "demo";
    execl(COURIER_BINARY, COURIER_BINARY, "--headless", "--scene", scene.c_str(), "--prefs", store.c_str(), nullptr);
    _exit(127);
  }
  close(pipeEnds[1]);
  // Death by SIGPIPE (13) would show as 141. The play time read next shows that the save ran as
  // well.
  EXPECT_EQ(Wait(game), 0);
  EXPECT_GT(Read("demoPlayTime"), 0);
}

// --- one game per store ------------------------------------------------------------------------

TEST_F(SaveTest, ASecondGameOnAStoreInUseExitsOneAndSaysSo) {
  // Autosave puts demoRuns in the store early, and the long running time keeps the first game on
  // the store while the second one tries.
  const pid_t first = Spawn(
      {"--headless", "--scene", "demo", "--prefs", store, "--autosave", "0.1", "--seconds", "1000000"}, "", "first");
  ASSERT_TRUE(WaitForKey("demoRuns")) << Err("first");
  const double runs = Read("demoRuns");

  const ProcessResult second = RunCourier(dir, {"--headless", "--scene", "demo", "--prefs", store, "--seconds", "1"});
  EXPECT_EQ(second.exitCode, 1);
  // exec keeps the process id, so the pid that Spawn got from fork is the one the message must
  // name.
  EXPECT_NE(second.err.find("is in use by another game (process " + std::to_string(first) + ")"), std::string::npos)
      << second.err;
  EXPECT_EQ(Read("demoRuns"), runs) << "the second game touched nothing";

  // The store must be free again once the first game has ended. The same command then succeeds and
  // adds exactly one run, so the refused attempt was not counted.
  kill(first, SIGTERM);
  EXPECT_EQ(Wait(first), 0);
  EXPECT_EQ(RunCourier(dir, {"--headless", "--scene", "demo", "--prefs", store, "--seconds", "1"}).exitCode, 0);
  EXPECT_EQ(Read("demoRuns"), runs + 1);
}

// --- a save that fails ---------------------------------------------------------------------------

// The store refuses every write (a trigger stands in for a disk that has become unwritable): the
// game goes on, says so on the screen and on standard error, and a quit that cannot save exits 1
// naming what was lost and the fix.
TEST_F(SaveTest, AFailingSaveIsShownDuringPlayAndAtQuitExitsOne) {
  // The row goes in before the triggers, which would refuse it too. Both triggers are needed: one
  // stops changes to existing rows, the other stops new keys. RAISE(ABORT) undoes the statement
  // and returns an error to the game.
  Seed(
      "INSERT INTO prefs VALUES('demoRuns', 0, 4, NULL, NULL);"
      "CREATE TRIGGER refuse BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;"
      "CREATE TRIGGER refuseNew BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  // The dump comes after the pause and before the resume, so it catches the notice during play,
  // well before the failure at quit.
  const ProcessResult r = RunCourier(dir, {"--headless", "--scene", "demo", "--prefs", store},
                                     "wait 1\npause\ndump\nresume\nwait 1\nquit\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("courier: progress not saved: could not save the preferences store " + store), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("the progress of this session was not saved"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("demoRuns"), std::string::npos) << "names what was not saved: " << r.err;
  EXPECT_NE(r.err.find("Fix that and play again"), std::string::npos) << r.err;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 1u);
  // FindObject gives a pointer into the dump, so `dumps` has to stay alive while it is used.
  const auto* notice = FindObject(dumps[0].at("objects"), "SaveNotice");
  ASSERT_NE(notice, nullptr) << "the line on the screen";
  const std::string text = testsupport::Component(dumps[0], "Text", "Text").at("text");
  EXPECT_EQ(text, "Progress not saved: the save file refused the change");
  EXPECT_EQ(Read("demoRuns"), 4) << "the store keeps its last saved state";
}

// --- the runner's own files ----------------------------------------------------------------------

TEST_F(SaveTest, TheRunnersOwnFilesAreCheckedBeforeAnythingIsWritten) {
  Seed("INSERT INTO prefs VALUES('Money', 1, NULL, 2180.0, NULL);");
  // The whole file is kept as bytes, so any write shows, even one that leaves the money as it was.
  const std::string before = testsupport::ReadFile(store);
  fs::create_directories(dir / "scripts");
  // 64 << 20 is 67108864 bytes, and ten more put the file just over the limit. Newlines alone are
  // a valid empty script, so only the size can be the reason to refuse it.
  testsupport::WriteFile(dir / "big.txt", std::string((std::size_t{64} << 20) + 10, '\n'));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The path with `/./` names the store in a different spelling, so comparing path text would miss
  // it. /dev/zero has no end, so the limit has to work without reading to the end of the file.
  const Case cases[] = {
      {{"--screenshot", store}, "--screenshot: \"" + store + "\" is the preferences store"},
      {{"--analytics", store}, "--analytics: \"" + store + "\" is the preferences store"},
      {{"--analytics", (dir / "." / "prefs.sqlite").string()}, "is the preferences store"},
      {{"--analytics", store + "-journal"}, "is the preferences store's file"},
      {{"--script", (dir / "scripts").string()}, "is a folder; pass a script file"},
      {{"--script", "/dev/zero"}, "is larger than 64 MiB"},
      {{"--script", (dir / "big.txt").string()}, "is larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = {"--headless", "--prefs", store, "--seconds", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult r = RunCourier(dir, args);
    // Bad arguments give 2, apart from the 1 used for a store in use or a failed save.
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(testsupport::ReadFile(store), before) << "the store is untouched";
  }
}

}  // namespace
