// Tests of what keeps the player's progress safe in the store: batches (a purchase is stored whole or
// not at all), a failing writer (a full disk through a fake file layer), the lock that keeps a second
// process out, a read-only folder found at start, row-by-row repair of a damaged file, and values
// changed by hand in the readable column.
#include "platform/MemoryPrefs.h"
#include "platform/SqlitePrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/CourierProcess.h"
#include "tests/support/FailingVfs.h"
#include "tests/support/SqliteExec.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using engine::SqlitePrefs;
using testsupport::FailingVfs;

class StoreSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir("courier-store-safety");
    FailingVfs::fullAfter = -1;
  }
  void TearDown() override {
    FailingVfs::fullAfter = -1;
    chmod(dir.c_str(), 0700);
    testsupport::RemoveDir(dir);
  }
  std::string File(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
};

using testsupport::ExecSql;

std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// --- a full disk, through the failing writer -------------------------------------------------

TEST_F(StoreSafetyTest, AFullDiskKeepsTheLastSavedStateAndTheWritesForTheRetry) {
  const std::string path = File("prefs.sqlite");
  {
    SqlitePrefs prefs(path, FailingVfs::Name());
    prefs.SetFloat("Money", 2400);
    prefs.SetInt("Button3_Level", 1);
    prefs.Save();
    EXPECT_TRUE(fs::exists(path + "-wal")) << "the store runs on its write-ahead log through the fake too";

    prefs.SetFloat("Money", 2180);
    prefs.SetInt("Button3_Level", 2);
    FailingVfs::fullAfter = 0;
    try {
      prefs.Save();
      FAIL() << "a full disk must make Save fail";
    } catch (const engine::SaveError& e) {
      EXPECT_EQ(e.Reason(), "the disk is full");
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("free some disk space"), std::string::npos) << e.what();
    }
    EXPECT_EQ(prefs.LastSaveFailure(), "the disk is full");
    EXPECT_EQ(prefs.PendingKeys(), (std::vector<std::string>{"Button3_Level", "Money"}));
    EXPECT_FALSE(prefs.TrySave()) << "still full";
    FailingVfs::fullAfter = -1;
    EXPECT_TRUE(prefs.TrySave()) << "the retry stores the kept writes";
    EXPECT_EQ(prefs.LastSaveFailure(), "");
  }
  SqlitePrefs reopened(path);
  EXPECT_EQ(reopened.GetFloat("Money"), 2180.0f);
  EXPECT_EQ(reopened.GetInt("Button3_Level"), 2);
}

// Whatever write of the flush the disk fills up at, the file holds the state before the purchase or
// after it, never a part of it.
TEST_F(StoreSafetyTest, APurchaseReachesTheDiskWholeOrNotAtAllWhereverTheDiskFills) {
  for (int okWrites = 0; okWrites < 12; ++okWrites) {
    SCOPED_TRACE(okWrites);
    const std::string path = File("prefs-" + std::to_string(okWrites) + ".sqlite");
    {
      SqlitePrefs prefs(path, FailingVfs::Name());
      prefs.SetFloat("Money", 2400);
      prefs.SetInt("Button3_Level", 1);
      prefs.SetInt("isDeliveryOpen2", 0);
      prefs.Save();
      {
        // The income purchase: the fleet's flush comes first, the charge after it.
        Prefs::Batch purchase(prefs);
        prefs.SetInt("isDeliveryOpen2", 1);
        FailingVfs::fullAfter = okWrites;
        prefs.Save();
        EXPECT_EQ(prefs.PendingCount(), 1u) << "no flush inside the batch";
        prefs.SetInt("Button3_Level", 2);
        prefs.SetFloat("Money", 2180);
      }
      FailingVfs::fullAfter = -1;
    }
    SqlitePrefs reopened(path);
    const bool after = reopened.GetInt("isDeliveryOpen2") == 1;
    EXPECT_EQ(reopened.GetInt("Button3_Level"), after ? 2 : 1);
    EXPECT_EQ(reopened.GetFloat("Money"), after ? 2180.0f : 2400.0f);
  }
}

TEST(PrefsBatchTest, NestedBatchesFlushOnceAtTheOutermostEndAndAThrowFlushesNothing) {
  engine::MemoryPrefs prefs;
  {
    Prefs::Batch outer(prefs);
    prefs.SetInt("a", 1);
    {
      Prefs::Batch inner(prefs);
      prefs.Save();
    }
    EXPECT_EQ(prefs.PendingCount(), 1u) << "the inner end does not flush";
    EXPECT_TRUE(prefs.InBatch());
  }
  EXPECT_EQ(prefs.PendingCount(), 0u);
  EXPECT_FALSE(prefs.InBatch());

  try {
    Prefs::Batch purchase(prefs);
    prefs.SetInt("b", 2);
    prefs.Save();
    throw std::runtime_error("the purchase stopped half-way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(prefs.PendingCount(), 1u) << "a batch left by a throw does not flush";
}

// --- one game per store ----------------------------------------------------------------------

TEST_F(StoreSafetyTest, AStoreHeldByAnotherProcessIsRefusedAndFreedWhenItDies) {
  const std::string path = File("prefs.sqlite");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    try {
      SqlitePrefs prefs(path);
      const char ok = 'y';
      if (write(ready[1], &ok, 1) != 1) _exit(3);
      pause();
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  close(ready[1]);
  char got = 0;
  ASSERT_EQ(read(ready[0], &got, 1), 1);
  close(ready[0]);
  try {
    SqlitePrefs second(path);
    ADD_FAILURE() << "a store in use by another process must be refused";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("in use by another game (process " + std::to_string(holder) + ")"), std::string::npos) << what;
    EXPECT_NE(what.find("--prefs PATH"), std::string::npos) << what;
  }
  kill(holder, SIGKILL);
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_NO_THROW(SqlitePrefs again(path)) << "the lock dies with its process";
}

// --- a read-only folder ------------------------------------------------------------------------

// The store file is writable, its folder is not: the first save would fail, so the start does.
// Root writes anywhere, so the child that opens the store runs as "nobody" when the test is root.
TEST_F(StoreSafetyTest, AReadOnlyFolderHoldingAWritableStoreIsFoundAtStart) {
  const fs::path folder = dir / "saves";
  fs::create_directories(folder);
  const std::string path = (folder / "prefs.sqlite").string();
  {
    SqlitePrefs prefs(path);
    prefs.SetInt("Level", 3);
    prefs.Save();
  }
  fs::remove(SqlitePrefs::LockPath(path));
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);

  int messagePipe[2];
  ASSERT_EQ(pipe(messagePipe), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(messagePipe[0]);
    if (geteuid() == 0 && setuid(65534) != 0) _exit(4);
    std::string message = "opened";
    try {
      SqlitePrefs prefs(path);
    } catch (const std::exception& e) {
      message = e.what();
    }
    if (write(messagePipe[1], message.data(), message.size()) < 0) _exit(3);
    _exit(0);
  }
  close(messagePipe[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = read(messagePipe[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<std::size_t>(n));
  close(messagePipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(message.find("the folder " + folder.string()), std::string::npos) << message;
  EXPECT_NE(message.find("takes no new files"), std::string::npos) << message;
  EXPECT_NE(message.find("--prefs PATH"), std::string::npos) << message;
}

// --- damage repaired row by row ----------------------------------------------------------------

TEST_F(StoreSafetyTest, BadRowsGetTheirDefaultsByNameAndTheSoundRowsStay) {
  const std::string path = File("prefs.sqlite");
  {
    SqlitePrefs prefs(path);
    prefs.SetFloat("Money", 2180);
    prefs.SetInt("whichPath", 2);
    prefs.SetInt("Button1_Level", 5);
    prefs.SetInt("tutControl", 8);
    prefs.Save();
  }
  fs::remove(SqlitePrefs::LockPath(path));
  // A value of an unknown type, an integer beyond 32 bits, and a key whose bytes are not UTF-8.
  ExecSql(path,
          "UPDATE prefs SET type = 7 WHERE key = 'Button1_Level';"
          "UPDATE prefs SET ivalue = 99999999999 WHERE key = 'tutControl';"
          "INSERT INTO prefs VALUES(CAST(X'4D6FEE6579' AS TEXT), 0, 5, NULL, NULL);");
  const std::string original = testsupport::ReadFile(path);

  ::testing::internal::CaptureStderr();
  {
    SqlitePrefs prefs(path);
    EXPECT_EQ(prefs.GetFloat("Money"), 2180.0f);
    EXPECT_EQ(prefs.GetInt("whichPath"), 2);
    EXPECT_FALSE(prefs.HasKey("Button1_Level"));
    EXPECT_FALSE(prefs.HasKey("tutControl"));
    EXPECT_EQ(prefs.All().size(), 2u);
  }
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(testsupport::ReadFile(path + ".damaged-1"), original) << "the damaged file is kept as it was";
  for (const char* name : {"'Button1_Level'", "'tutControl'", "'Mo\\xEEey'"})
    EXPECT_NE(message.find(name), std::string::npos) << name << " in: " << message;
  EXPECT_NE(message.find("loaded its 2 sound rows"), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;

  // The repaired store is clean: it opens without a word and keeps the sound rows.
  ::testing::internal::CaptureStderr();
  SqlitePrefs again(path);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(again.GetInt("whichPath"), 2);
  EXPECT_FALSE(fs::exists(path + ".damaged-2"));
}

// --- editing by hand ---------------------------------------------------------------------------

TEST_F(StoreSafetyTest, AFloatChangedInTheReadableColumnTakesEffectAndUnchangedFloatsStayExact) {
  const std::string path = File("prefs.sqlite");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  {
    SqlitePrefs prefs(path);
    prefs.SetFloat("Money", 120.5f);
    prefs.SetFloat("MPS", 0.1f);
    prefs.SetFloat("negative zero", -0.0f);
    prefs.SetFloat("not a number", nan);
    prefs.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    prefs.SetFloat("edited nan", nan);
    prefs.SetFloat("huge", 1.0f);
    prefs.Save();
  }
  fs::remove(SqlitePrefs::LockPath(path));
  ExecSql(path,
          "UPDATE prefs SET fvalue = 5000 WHERE key = 'Money';"
          "UPDATE prefs SET fvalue = 2.5 WHERE key = 'edited nan';"
          "UPDATE prefs SET fvalue = 1e300 WHERE key = 'huge';");
  SqlitePrefs prefs(path);
  EXPECT_EQ(prefs.GetFloat("Money"), 5000.0f) << "the hand edit wins";
  EXPECT_EQ(prefs.GetFloat("edited nan"), 2.5f);
  EXPECT_EQ(prefs.GetFloat("huge"), std::numeric_limits<float>::infinity()) << "beyond float: an infinity, not UB";
  EXPECT_EQ(Bits(prefs.GetFloat("MPS")), Bits(0.1f));
  EXPECT_EQ(Bits(prefs.GetFloat("negative zero")), Bits(-0.0f));
  EXPECT_EQ(Bits(prefs.GetFloat("not a number")), Bits(nan));
  EXPECT_EQ(Bits(prefs.GetFloat("tiny")), Bits(std::numeric_limits<float>::denorm_min()));
}

TEST(Utf8Test, WellFormedTextOnly) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"Money", true},
      {"", true},
      {"\xC3\xA9t\xC3\xA9", true},  // été
      {"\xF0\x9F\x9B\xB5", true},   // a scooter, four bytes
      {"Mo\xEEy", false},           // a lead byte without its continuation
      {"\x80", false},              // a lone continuation byte
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE2\x82", false},          // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(engine::IsValidUtf8(c.text), c.valid) << engine::EscapedKey(c.text);
}

}  // namespace
