// Tests of the preferences store: shared read/write rules (on MemoryPrefs), the SQLite file backend
// (round trips, flush boundaries, damaged files) and the default store location.
#include "platform/MemoryPrefs.h"
#include "platform/SqlitePrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using engine::MemoryPrefs;
using engine::PrefType;
using engine::PrefValue;
using engine::SqlitePrefs;

// Gives each test its own new folder, made before the test body and removed after it, so no test
// sees another's store files. The SQLite tests use this class as their fixture under the name
// SqlitePrefsTest, and build their paths with File().
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so it needs a writable string. A failed assertion here
    // skips the test body and leaves dir empty, so TearDown then has nothing to remove.
    std::string pattern = (fs::temp_directory_path() / "courier-prefs-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    dir = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown; the result is
    // ignored on purpose.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string File(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
};

// Binary mode keeps the bytes as they are for exact comparison. A file that can't be opened reads
// as an empty string, not as an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before a
// store opens it.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on the file through its own connection, beside whatever SqlitePrefs has open.
void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied and the connection closed before the check on rc, because a failed
  // ASSERT returns at once and would leak both. That return leaves only this helper; the calling
  // test goes on.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Counts rows through a separate connection, so it sees what was committed and not what a store
// holds in memory. It uses EXPECT because ASSERT can't be used in a function that returns a value.
std::int64_t RawCount(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM prefs", -1, &stmt, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  std::int64_t count = sqlite3_column_int64(stmt, 0);
  // The statement goes first: sqlite3_close refuses to close a connection that still has one open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return count;
}

// Floats are compared by bit pattern because == fails both ways here: NaN is unequal to itself,
// while -0.0f equals 0.0f although the sign bit differs.
std::uint32_t Bits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// --- shared rules, exercised on the in-memory store ----------------------------------------------

TEST(PrefsTest, ReadsNameTheirTypeAndFallBackToTheDefault) {
  MemoryPrefs prefs;
  prefs.SetInt("Level", 3);
  prefs.SetFloat("Money", 12.5f);

  EXPECT_EQ(prefs.GetInt("Level", -1), 3);
  EXPECT_EQ(prefs.GetFloat("Money", -1), 12.5f);
  EXPECT_EQ(prefs.GetInt("Money", 7), 7) << "a float key read as int yields the default";
  EXPECT_EQ(prefs.GetFloat("Level", 7.5f), 7.5f) << "an int key read as float yields the default";
  EXPECT_EQ(prefs.GetInt("absent"), 0);
  EXPECT_EQ(prefs.GetFloat("absent"), 0.0f);
  EXPECT_TRUE(prefs.HasKey("Money"));
  EXPECT_FALSE(prefs.HasKey("absent"));

  prefs.SetFloat("Level", 2.0f);  // a write of the other type replaces the value
  EXPECT_EQ(prefs.GetInt("Level", -1), -1);
  EXPECT_EQ(prefs.GetFloat("Level"), 2.0f);
}

TEST(PrefsTest, AKeyIsExactlyTheCharactersOfItsView) {
  // Keys arrive as views (often of a longer text): a view is its own key, whatever follows it, and
  // keys that begin alike stay apart whichever is written first.
  const std::string text = "Motor10Motor1";
  // The views cover characters 0-6 "Motor10", 7-12 "Motor1" and 0-4 "Motor". "Motor" is followed
  // by '1' and "Motor10" by 'M', so a store that read past the end of a view would use the wrong
  // key.
  const std::string_view motor10(text.data(), 7), motor1(text.data() + 7, 6), motor(text.data(), 5);
  MemoryPrefs prefs;
  prefs.SetInt(motor1, 1);
  prefs.SetInt(motor10, 10);
  prefs.SetInt(motor, 5);
  prefs.SetInt(motor1, 11);  // a rewrite lands on the key that is there, not beside it

  EXPECT_EQ(prefs.GetInt("Motor1"), 11);
  EXPECT_EQ(prefs.GetInt("Motor10"), 10);
  EXPECT_EQ(prefs.GetInt("Motor"), 5);
  // "Mot" begins all three stored keys and the full text begins with one of them; neither may
  // match by prefix.
  EXPECT_FALSE(prefs.HasKey(std::string_view(text.data(), 3)));
  EXPECT_FALSE(prefs.HasKey(text));
  EXPECT_EQ(prefs.All().size(), 3u);
  // The keys were written as Motor1, Motor10, Motor, so this shows that the pending list is sorted
  // and names the rewritten key once.
  EXPECT_EQ(prefs.PendingKeys(), (std::vector<std::string>{"Motor", "Motor1", "Motor10"}));
}

TEST(PrefsTest, SaveClearsPendingWritesAndAllIsSorted) {
  MemoryPrefs prefs({{"b", PrefValue{PrefType::Int, 1, 0}}});
  EXPECT_EQ(prefs.PendingCount(), 0u) << "initial values count as saved";
  prefs.SetInt("c", 1);
  prefs.SetInt("a", 1);
  prefs.SetInt("a", 2);  // the same key twice is one pending write
  // "a" and "c" are pending; "b" came in through the constructor and was not written since.
  EXPECT_EQ(prefs.PendingCount(), 2u);
  prefs.Save();
  EXPECT_EQ(prefs.PendingCount(), 0u);

  std::vector<std::string> keys;
  for (const auto& entry : prefs.All()) keys.push_back(entry.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(prefs.GetInt("a"), 2);
}

// --- SQLite file backend -------------------------------------------------------------------------

using SqlitePrefsTest = TempDir;

TEST_F(SqlitePrefsTest, ValuesRoundTripExactlyThroughTheFile) {
  const std::string path = File("nested/folders/prefs.sqlite");  // parents do not exist yet
  // A case with i set is written as an int; without it, f is written as a float.
  struct Case {
    std::string key;
    std::optional<std::int32_t> i;
    float f = 0;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"int zero", 0},
      {"int negative", -42},
      {"int min", std::numeric_limits<std::int32_t>::min()},
      {"int max", std::numeric_limits<std::int32_t>::max()},
      {"float fraction", std::nullopt, 0.1f},
      {"float negative", std::nullopt, -1234.5678f},
      {"float negative zero", std::nullopt, -0.0f},
      {"float integral", std::nullopt, 3.0f},
      {"float denormal", std::nullopt, std::numeric_limits<float>::denorm_min()},
      {"float max", std::nullopt, FLT_MAX},
      {"float infinity", std::nullopt, -std::numeric_limits<float>::infinity()},
      {"float nan", std::nullopt, nan},
  };
  {
    // The inner scope closes this store before the file is reopened, so the values checked below
    // come from the file and not from memory.
    SqlitePrefs prefs(path);
    for (const Case& c : cases) {
      if (c.i)
        prefs.SetInt(c.key, *c.i);
      else
        prefs.SetFloat(c.key, c.f);
    }
    // Both writes happen before the one Save, so the file must end up with a single row of the
    // later type. That row is the extra one in the count below: 12 cases + 1 = 13.
    prefs.SetInt("switched", 5);
    prefs.SetFloat("switched", 5.5f);
    prefs.Save();
  }
  SqlitePrefs reopened(path);
  ASSERT_EQ(reopened.All().size(), cases.size() + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Reads the raw entry, because the getters hide a wrong type behind the default: GetInt("int
    // zero") would give 0 even if the key had been stored as a float.
    const PrefValue& v = reopened.All().at(c.key);
    if (c.i) {
      EXPECT_EQ(v.type, PrefType::Int);
      EXPECT_EQ(v.intValue, *c.i);
    } else {
      EXPECT_EQ(v.type, PrefType::Float);
      EXPECT_EQ(Bits(v.floatValue), Bits(c.f));
    }
  }
  EXPECT_EQ(reopened.GetFloat("switched"), 5.5f);
  EXPECT_EQ(reopened.GetInt("switched", -1), -1) << "the later float write replaced the int";
}

TEST_F(SqlitePrefsTest, WritesAreVisibleAtOnceButReachTheFileOnlyOnSave) {
  const std::string path = File("prefs.sqlite");
  SqlitePrefs prefs(path);
  prefs.SetInt("Level", 4);
  EXPECT_EQ(prefs.GetInt("Level"), 4);
  // The temporary store loads the file afresh while the first is still open, so it knows only what
  // has been saved.
  EXPECT_FALSE(SqlitePrefs(path).HasKey("Level")) << "nothing is written before Save";

  prefs.Save();
  EXPECT_EQ(SqlitePrefs(path).GetInt("Level"), 4);

  // The first Save inserted the row; this one has to deal with a row that is already there.
  prefs.SetInt("Level", 5);
  prefs.Save();
  EXPECT_EQ(SqlitePrefs(path).GetInt("Level"), 5);
  EXPECT_EQ(RawCount(path), 1) << "rewriting a key replaces its row";
}

TEST_F(SqlitePrefsTest, DestroyingTheStoreWithoutSaveWritesNothing) {
  const std::string path = File("prefs.sqlite");
  {
    SqlitePrefs prefs(path);
    prefs.SetInt("kept", 1);
    prefs.Save();
    prefs.SetInt("lost", 1);
  }
  SqlitePrefs reopened(path);
  EXPECT_TRUE(reopened.HasKey("kept"));
  EXPECT_FALSE(reopened.HasKey("lost"));
}

TEST_F(SqlitePrefsTest, AFailedFlushWritesNothingAndKeepsThePendingWrites) {
  const std::string path = File("prefs.sqlite");
  // The store is opened first because the trigger needs the prefs table, which exists only once
  // the constructor has run.
  SqlitePrefs prefs(path);
  // "a" sorts before the poisoned key, so it is written first and must be rolled back.
  RawExec(path,
          "CREATE TRIGGER poison BEFORE INSERT ON prefs WHEN NEW.key = 'm' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  prefs.SetInt("a", 1);
  prefs.SetInt("m", 2);
  prefs.SetFloat("z", 3.0f);

  // ABORT undoes just the failing statement, so the row for "a" would stay in the file unless Save
  // wraps all its writes in one transaction.
  try {
    prefs.Save();
    FAIL() << "Save should have thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  // "a" counts as pending again although its insert succeeded, since the rollback took that row
  // away.
  EXPECT_EQ(prefs.PendingCount(), 3u);
  EXPECT_EQ(prefs.GetInt("a"), 1) << "reads still see the unsaved writes";
  EXPECT_EQ(RawCount(path), 0) << "the rows before the failure were rolled back";

  // With the cause gone, a second Save writes all three values without their being set again.
  RawExec(path, "DROP TRIGGER poison");
  prefs.Save();
  EXPECT_EQ(prefs.PendingCount(), 0u);
  EXPECT_EQ(RawCount(path), 3);
}

TEST_F(SqlitePrefsTest, KeysAreDataNeverSql) {
  const std::string path = File("prefs.sqlite");
  // The s suffix on the last key keeps its full length. Without it the string would end at the
  // embedded null, and the test would no longer cover such a key.
  const std::vector<std::string> keys = {
      "a'); DROP TABLE prefs;--", "", "say \"hi\"", "semi;colon", "ключ", "nul\0inside"s,
  };
  {
    SqlitePrefs prefs(path);
    // The values run from 100 to 105, so a key that was lost and reads as the default 0 can't pass
    // for a stored one.
    for (std::size_t i = 0; i < keys.size(); ++i) prefs.SetInt(keys[i], static_cast<std::int32_t>(i) + 100);
    prefs.Save();
  }
  SqlitePrefs reopened(path);
  // Equal counts show that no two keys merged into one row, as keys cut short or altered on the
  // way might.
  EXPECT_EQ(reopened.All().size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(reopened.GetInt(keys[i]), static_cast<std::int32_t>(i) + 100);
}

TEST_F(SqlitePrefsTest, ADamagedFileIsKeptAsideAndAFreshStoreStarts) {
  struct Case {
    std::string name;
    std::string prepareSql;  // run on an empty database; empty means write `bytes` instead
    std::string bytes;
  };
  // The cases go from bytes that are no database, through valid databases with the wrong table or
  // columns, to a single bad row. The garbage needs the s suffix because it contains a null byte.
  const std::vector<Case> cases = {
      {"garbage bytes", "", "this is not a database\0\x01\x02 at all"s},
      {"other program's database", "CREATE TABLE scores(name TEXT, points INTEGER)", ""},
      {"wrong columns", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT)", ""},
      {"row of unknown type",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
       "fbits INTEGER); INSERT INTO prefs VALUES('Level', 7, 1, NULL, NULL)",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own file name, so the copy kept aside ends in ".damaged-1" every time.
    const std::string path = File(c.name + ".sqlite");
    if (c.prepareSql.empty())
      WriteBytes(path, c.bytes);
    else
      RawExec(path, c.prepareSql);
    // Taken before the store opens the file, as the reference for the byte-for-byte check.
    const std::string original = ReadBytes(path);

    ::testing::internal::CaptureStderr();
    {
      SqlitePrefs prefs(path);
      EXPECT_TRUE(prefs.All().empty());
      prefs.SetInt("Level", 2);
      prefs.Save();
    }
    // The capture spans opening, saving and closing, so the single newline counted below means
    // that none of these steps added a second message.
    const std::string message = ::testing::internal::GetCapturedStderr();
    const std::string kept = path + ".damaged-1";
    EXPECT_NE(message.find(path + " is damaged"), std::string::npos) << message;
    EXPECT_NE(message.find("kept it as " + kept), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << "one message, one line: " << message;
    EXPECT_EQ(ReadBytes(kept), original) << "the damaged file is kept byte for byte";
    EXPECT_EQ(SqlitePrefs(path).GetInt("Level"), 2) << "the fresh store works";
  }
}

TEST_F(SqlitePrefsTest, EachDamagedFileGetsItsOwnName) {
  const std::string path = File("prefs.sqlite");
  WriteBytes(path, "first damaged file");
  ::testing::internal::CaptureStderr();
  { SqlitePrefs prefs(path); }
  // Overwrites whatever the first open left at the path, so the second open meets damage while
  // ".damaged-1" is already taken. A fixed name would lose the first copy.
  WriteBytes(path, "second damaged file");
  { SqlitePrefs prefs(path); }
  const std::string message = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(ReadBytes(path + ".damaged-1"), "first damaged file");
  EXPECT_EQ(ReadBytes(path + ".damaged-2"), "second damaged file");
  EXPECT_NE(message.find("kept it as " + path + ".damaged-2"), std::string::npos) << message;
}

TEST_F(SqlitePrefsTest, AnEmptyFileIsAdoptedNotTreatedAsDamaged) {
  const std::string path = File("prefs.sqlite");
  // SQLite itself takes a zero-length file for a new, empty database, so there is nothing to keep
  // aside or report.
  WriteBytes(path, "");
  ::testing::internal::CaptureStderr();
  { SqlitePrefs(path).SetInt("x", 1); }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

TEST_F(SqlitePrefsTest, AnUnusableLocationThrowsNamingThePathAndTheFix) {
  WriteBytes(File("a-file"), "x");
  const std::vector<std::string> paths = {
      File("a-file/prefs.sqlite"),  // the parent folder cannot be created
      dir.string(),                 // a folder, not a file
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    try {
      SqlitePrefs prefs(path);
      FAIL() << "should have thrown";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(path), std::string::npos) << what;
      EXPECT_NE(what.find("--prefs PATH"), std::string::npos) << what;
    }
  }
}

// --- default location ----------------------------------------------------------------------------

class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name(name) {
    // The value is copied because a later setenv may invalidate the pointer from getenv. An
    // optional keeps "unset" apart from "set to an empty string".
    if (const char* v = std::getenv(name)) saved = v;
  }
  // Runs on every way out of the test, a failed assertion included, so later tests in the process
  // find the environment as it was.
  ~EnvGuard() {
    if (saved)
      setenv(name, saved->c_str(), 1);
    else
      unsetenv(name);
  }
  void Set(const std::optional<std::string>& value) const {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the string literals used below
  // do.
  const char* name;
  std::optional<std::string> saved;
};

TEST(DefaultPrefsPathTest, FollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;  // empty: must throw
  };
  // A relative or empty XDG_DATA_HOME counts as unset and falls back to HOME. HOME may be missing
  // when XDG_DATA_HOME is absolute, but with neither there is no path to give.
  const std::vector<Case> cases = {
      {"/data", "/home/p", "/data/courier-fleet/prefs.sqlite"},
      {std::nullopt, "/home/p", "/home/p/.local/share/courier-fleet/prefs.sqlite"},
      {"relative/dir", "/home/p", "/home/p/.local/share/courier-fleet/prefs.sqlite"},
      {"", "/home/p", "/home/p/.local/share/courier-fleet/prefs.sqlite"},
      {"/data", std::nullopt, "/data/courier-fleet/prefs.sqlite"},
      {std::nullopt, std::nullopt, ""},
  };
  // Made before the loop, so the original values are saved once, before the first case changes
  // them.
  EnvGuard xdg("XDG_DATA_HOME");
  EnvGuard home("HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("<unset>") + " / " + c.home.value_or("<unset>"));
    // Both variables are set or removed in every round, so nothing carries over from the case
    // before.
    xdg.Set(c.xdg);
    home.Set(c.home);
    if (c.expected.empty()) {
      try {
        engine::DefaultPrefsPath();
        // Unlike FAIL, this doesn't return, so the remaining cases still run.
        ADD_FAILURE() << "should have thrown";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("--prefs"), std::string::npos) << e.what();
      }
    } else {
      EXPECT_EQ(engine::DefaultPrefsPath(), c.expected);
    }
  }
}

}  // namespace
