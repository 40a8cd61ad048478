// SQLite backend of the preferences store: one table, one row per key, loaded whole on open.
// Depends on the sqlite3 C API only; keys always travel as bound parameters, never inside SQL text.
#include "platform/SqlitePrefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Floats also keep their bit pattern in `fbits`: SQLite turns a NaN into NULL and may store an
// integral REAL such as -0.0 as the integer 0, so `fvalue` alone would not read back bit-exactly.
// `fvalue` stays for people who open the file with the sqlite3 shell.
constexpr const char* createTableSql =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, fbits INTEGER)";
constexpr const char* upsertSql =
    "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, fbits) VALUES(?1, ?2, ?3, ?4, ?5)";
const std::vector<std::string> expectedColumns = {"key", "type", "ivalue", "fvalue", "fbits"};

// Stored in the `type` column; fixed forever, since old files must keep loading.
constexpr int intTypeCode = 0;
constexpr int floatTypeCode = 1;

struct FinalizeStmt {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Failures that say nothing about the file itself: moving a healthy file aside because another
// program holds it would lose the player's progress, so these stop the start instead.
bool IsTransient(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  int bytes = sqlite3_column_bytes(stmt, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

void SqlitePrefs::CloseDb::operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }

SqlitePrefs::SqlitePrefs(std::string path_) : path(std::move(path_)) {
  if (path.empty()) throw std::invalid_argument("SqlitePrefs: the preferences path is empty; pass a file with --prefs PATH");

  fs::path file(path);
  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      throw std::runtime_error("cannot create the folder " + file.parent_path().string() +
                               " for the preferences store " + path + " (" + ec.message() +
                               "); make it writable or choose another file with --prefs PATH");
    }
  }

  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (fs::exists(status)) {
    if (!fs::is_regular_file(status)) {
      throw std::runtime_error("the preferences store " + path +
                               " is not a regular file; remove it or choose another file with --prefs PATH");
    }
    std::string problem;
    if (TryOpenExisting(problem)) return;
    db.reset();
    values.clear();
    std::string kept = MoveAside(problem);
    std::cerr << "courier: the preferences store " << path << " is damaged (" << problem << "); kept it as "
              << kept << " and started with a fresh store\n";
  }
  OpenFresh();
}

SqlitePrefs::~SqlitePrefs() = default;

const std::string& SqlitePrefs::Path() const { return path; }

// Opens the file that is there, checks it is one of ours and loads it. Returns false with `problem`
// set when the file is damaged; throws when the failure is not the file's fault.
bool SqlitePrefs::TryOpenExisting(std::string& problem) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  db.reset(raw);

  auto ok = [&](int code) {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return true;
    if (IsTransient(code)) {
      throw std::runtime_error("cannot open the preferences store " + path + " (" + ErrorText(db.get()) +
                               "); close the other program using it or choose another file with --prefs PATH");
    }
    problem = ErrorText(db.get());
    return false;
  };
  auto prepare = [&](const char* sql, Stmt& out) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr);
    out.reset(stmt);
    return ok(code);
  };

  if (!ok(rc)) return false;
  sqlite3_busy_timeout(db.get(), 2000);
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    throw std::runtime_error("the preferences store " + path +
                             " is read-only; make it writable or choose another file with --prefs PATH");
  }

  Stmt stmt;
  if (!prepare("PRAGMA quick_check", stmt)) return false;
  rc = sqlite3_step(stmt.get());
  if (!ok(rc)) return false;
  if (rc != SQLITE_ROW || ColumnText(stmt.get(), 0) != "ok") {
    problem = "integrity check failed: " + (rc == SQLITE_ROW ? ColumnText(stmt.get(), 0) : std::string("no result"));
    return false;
  }

  std::vector<std::string> tables;
  if (!prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", stmt))
    return false;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) tables.push_back(ColumnText(stmt.get(), 0));
  if (!ok(rc)) return false;

  if (tables.empty()) {
    // An empty database (or a zero-byte file) is a store that was never written: adopt it.
    if (!ok(sqlite3_exec(db.get(), createTableSql, nullptr, nullptr, nullptr))) return false;
    return true;
  }
  if (tables.size() != 1 || tables[0] != "prefs") {
    problem = "wrong schema: expected only the table prefs, found " + std::to_string(tables.size()) + " table(s)";
    return false;
  }

  std::vector<std::string> columns;
  bool keyIsPrimary = false;
  if (!prepare("PRAGMA table_info(prefs)", stmt)) return false;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    columns.push_back(ColumnText(stmt.get(), 1));
    if (columns.back() == "key" && sqlite3_column_int(stmt.get(), 5) == 1) keyIsPrimary = true;
  }
  if (!ok(rc)) return false;
  if (columns != expectedColumns || !keyIsPrimary) {
    problem = "wrong schema: the table prefs does not have the columns key, type, ivalue, fvalue, fbits";
    return false;
  }

  if (!prepare("SELECT key, type, ivalue, fbits FROM prefs", stmt)) return false;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    std::string key = ColumnText(stmt.get(), 0);
    bool typeOk = sqlite3_column_type(stmt.get(), 1) == SQLITE_INTEGER;
    int typeCode = sqlite3_column_int(stmt.get(), 1);
    PrefValue value;
    if (typeOk && typeCode == intTypeCode && sqlite3_column_type(stmt.get(), 2) == SQLITE_INTEGER) {
      sqlite3_int64 stored = sqlite3_column_int64(stmt.get(), 2);
      if (stored < std::numeric_limits<std::int32_t>::min() || stored > std::numeric_limits<std::int32_t>::max()) {
        problem = "the integer of key '" + key + "' is out of range";
        return false;
      }
      value.type = PrefType::Int;
      value.intValue = static_cast<std::int32_t>(stored);
    } else if (typeOk && typeCode == floatTypeCode && sqlite3_column_type(stmt.get(), 3) == SQLITE_INTEGER) {
      sqlite3_int64 stored = sqlite3_column_int64(stmt.get(), 3);
      if (stored < 0 || stored > std::numeric_limits<std::uint32_t>::max()) {
        problem = "the float bits of key '" + key + "' are out of range";
        return false;
      }
      std::uint32_t bits = static_cast<std::uint32_t>(stored);
      value.type = PrefType::Float;
      std::memcpy(&value.floatValue, &bits, sizeof bits);
    } else {
      problem = "the row of key '" + key + "' has no valid type and value";
      return false;
    }
    values[key] = value;
  }
  return ok(rc);
}

void SqlitePrefs::OpenFresh() {
  auto fail = [&](const std::string& why) {
    db.reset();
    throw std::runtime_error("cannot create the preferences store " + path + " (" + why +
                             "); make its folder writable or choose another file with --prefs PATH");
  };
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db.reset(raw);
  if (rc != SQLITE_OK) fail(ErrorText(db.get()));
  sqlite3_busy_timeout(db.get(), 2000);
  if (sqlite3_db_readonly(db.get(), "main") == 1) fail("it opened read-only");
  if (sqlite3_exec(db.get(), createTableSql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(ErrorText(db.get()));
}

// Renames the damaged file (and any journal SQLite left beside it) to the first unused
// "<path>.damaged-N", so earlier damaged copies are never overwritten. Returns the new name.
std::string SqlitePrefs::MoveAside(const std::string& problem) const {
  static const char* const companions[] = {"-journal", "-wal", "-shm"};
  auto fail = [&](const std::string& target, const std::string& why) {
    throw std::runtime_error("the preferences store " + path + " is damaged (" + problem +
                             ") and could not be moved aside to " + target + " (" + why +
                             "); move it away yourself or choose another file with --prefs PATH");
  };

  std::string target;
  for (int n = 1;; ++n) {
    if (n > 100000) fail(path + ".damaged-N", "every name is taken");
    target = path + ".damaged-" + std::to_string(n);
    bool taken = Exists(target);
    for (const char* suffix : companions) taken = taken || Exists(target + suffix);
    if (!taken) break;
  }

  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) fail(target, ec.message());
  // A journal left next to the fresh store would be replayed into it; keep it with its database.
  for (const char* suffix : companions) {
    if (!Exists(path + suffix)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    if (ec) fail(target + suffix, ec.message());
  }
  return target;
}

void SqlitePrefs::Flush(const std::map<std::string, PrefValue>& rows) {
  if (!db) throw std::runtime_error("the preferences store " + path + " is not open; reopen it before Save");
  auto fail = [&]() {
    std::string why = ErrorText(db.get());
    if (sqlite3_get_autocommit(db.get()) == 0) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw std::runtime_error("could not save the preferences store " + path + " (" + why +
                             "); nothing was written and the changes are kept for the next Save");
  };

  if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail();
  {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), upsertSql, -1, &raw, nullptr) != SQLITE_OK) fail();
    Stmt stmt(raw);
    for (const auto& [key, value] : rows) {
      sqlite3_reset(stmt.get());
      sqlite3_clear_bindings(stmt.get());
      int rc = sqlite3_bind_text64(stmt.get(), 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      if (rc == SQLITE_OK) {
        if (value.type == PrefType::Int) {
          rc = sqlite3_bind_int(stmt.get(), 2, intTypeCode);
          if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt.get(), 3, value.intValue);
        } else {
          std::uint32_t bits = 0;
          std::memcpy(&bits, &value.floatValue, sizeof bits);
          rc = sqlite3_bind_int(stmt.get(), 2, floatTypeCode);
          if (rc == SQLITE_OK && !std::isnan(value.floatValue))
            rc = sqlite3_bind_double(stmt.get(), 4, static_cast<double>(value.floatValue));
          if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt.get(), 5, static_cast<sqlite3_int64>(bits));
        }
      }
      if (rc != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_DONE) fail();
    }
  }
  if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail();
}

std::string DefaultPrefsPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/courier-fleet/prefs.sqlite";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/courier-fleet/prefs.sqlite";
  throw std::runtime_error(
      "cannot find a place for the preferences store: neither XDG_DATA_HOME nor HOME is set; pass a file with --prefs PATH");
}

}  // namespace engine
