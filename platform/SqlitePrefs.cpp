// SQLite backend of the preferences store: one table, one row per key, loaded whole on open.
// Depends on the sqlite3 C API and POSIX file locks only; keys always travel as bound parameters,
// never inside SQL text.
#include "platform/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Floats also keep their bit pattern in `fbits`: SQLite turns a NaN into NULL and may store an
// integral REAL such as -0.0 as the integer 0, so `fvalue` alone would not read back bit-exactly.
// `fvalue` is the readable copy: a value changed there (with the sqlite3 shell) wins over `fbits`.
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

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
  const void* blob = sqlite3_column_blob(stmt, column);
  int bytes = sqlite3_column_bytes(stmt, column);
  if (!blob || bytes <= 0) return {};
  return std::string(static_cast<const char*>(blob), static_cast<std::size_t>(bytes));
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// What a failed write means for the player, and what fixes it.
struct Diagnosis {
  const char* reason;
  const char* fix;
};

Diagnosis Diagnose(int code) {
  switch (code & 0xff) {
    case SQLITE_FULL: return {"the disk is full", "free some disk space"};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return {"the save folder is read-only", "make the file and its folder writable"};
    case SQLITE_IOERR: return {"the disk could not be written", "check the disk"};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {"the save file is busy", "close the other program using it"};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return {"the save file is damaged", "restart the game to repair it"};
    default: return {"the save file refused the change", "check the file"};
  }
}

// A double from the readable column as the float the game holds; out of range is an infinity
// rather than an undefined conversion.
float ToFloat(double d) {
  if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
  if (d > static_cast<double>(FLT_MAX)) return std::numeric_limits<float>::infinity();
  if (d < -static_cast<double>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

// One row as the game's value; false when the row holds no usable value.
bool ReadRow(sqlite3_stmt* stmt, PrefValue& value) {
  if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return false;
  const sqlite3_int64 typeCode = sqlite3_column_int64(stmt, 1);
  if (typeCode == intTypeCode) {
    if (sqlite3_column_type(stmt, 2) != SQLITE_INTEGER) return false;
    const sqlite3_int64 stored = sqlite3_column_int64(stmt, 2);
    if (stored < std::numeric_limits<std::int32_t>::min() || stored > std::numeric_limits<std::int32_t>::max())
      return false;
    value.type = PrefType::Int;
    value.intValue = static_cast<std::int32_t>(stored);
    return true;
  }
  if (typeCode != floatTypeCode) return false;
  const int readableType = sqlite3_column_type(stmt, 3);
  const bool hasReadable = readableType == SQLITE_FLOAT || readableType == SQLITE_INTEGER;
  const double readable = hasReadable ? sqlite3_column_double(stmt, 3) : 0.0;
  bool hasBits = false;
  float fromBits = 0;
  if (sqlite3_column_type(stmt, 4) == SQLITE_INTEGER) {
    const sqlite3_int64 stored = sqlite3_column_int64(stmt, 4);
    if (stored >= 0 && stored <= std::numeric_limits<std::uint32_t>::max()) {
      const std::uint32_t bits = static_cast<std::uint32_t>(stored);
      std::memcpy(&fromBits, &bits, sizeof bits);
      hasBits = true;
    }
  }
  if (!hasBits && !hasReadable) return false;
  value.type = PrefType::Float;
  // The bits are exact; the readable copy only differs from them when someone changed it by hand
  // (a NaN is stored without a readable copy, and -0.0 reads back as 0, which compares equal).
  if (hasBits && (!hasReadable || (!std::isnan(fromBits) && static_cast<double>(fromBits) == readable)))
    value.floatValue = fromBits;
  else
    value.floatValue = ToFloat(readable);
  return true;
}

}  // namespace

// --- one game per store ------------------------------------------------------------------------

// An flock on "<store>.lock", held while a SqlitePrefs of this process has the store open. The kernel
// drops it when the process ends, however it ends, so a killed game never locks the player out.
// Stores of one process on one file share the lock.
class SqlitePrefs::Lock {
 public:
  static std::shared_ptr<Lock> Take(const std::string& storePath) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<Lock>> held;
    std::error_code ec;
    const std::string key = fs::weakly_canonical(fs::absolute(storePath, ec), ec).string();
    std::lock_guard<std::mutex> guard(mutex);
    if (auto existing = held[key].lock()) return existing;
    auto lock = std::shared_ptr<Lock>(new Lock(storePath));
    held[key] = lock;
    return lock;
  }
  ~Lock() {
    if (fd >= 0) close(fd);
  }

 private:
  explicit Lock(const std::string& storePath) {
    const std::string file = LockPath(storePath);
    fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      throw std::runtime_error("cannot open the lock file " + file + " of the preferences store " + storePath + " (" +
                               std::strerror(errno) +
                               "); make its folder writable or choose another file with --prefs PATH");
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      char text[32] = {};
      const ssize_t n = pread(fd, text, sizeof text - 1, 0);
      const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
      close(fd);
      fd = -1;
      if (error == EWOULDBLOCK) {
        throw std::runtime_error("the preferences store " + storePath + " is in use by another game" +
                                 (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) +
                                 "; close that game first, or play with another file with --prefs PATH");
      }
      throw std::runtime_error("cannot lock the preferences store " + storePath + " (" + std::strerror(error) +
                               "); choose another file with --prefs PATH");
    }
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0) {
      // Only the message of a second game reads it; the lock itself is what counts.
    }
  }

  int fd = -1;
};

std::string SqlitePrefs::LockPath(const std::string& storePath) { return storePath + ".lock"; }

// --- opening -----------------------------------------------------------------------------------

void SqlitePrefs::CloseDb::operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }

SqlitePrefs::SqlitePrefs(std::string path_, std::string vfs_) : path(std::move(path_)), vfs(std::move(vfs_)) {
  if (path.empty())
    throw std::invalid_argument("SqlitePrefs: the preferences path is empty; pass a file with --prefs PATH");

  fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
      throw std::runtime_error("cannot create the folder " + folder.string() + " for the preferences store " + path +
                               " (" + ec.message() + "); make it writable or choose another file with --prefs PATH");
    }
  }

  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    throw std::runtime_error("the preferences store " + path +
                             " is not a regular file; remove it or choose another file with --prefs PATH");
  }

  // Every save creates a journal beside the store: a folder that takes no new file would fail the
  // first save of the session, so it is found now, before anything is played.
  const std::string probe = (folder / (file.filename().string() + ".probe-" + std::to_string(getpid()))).string();
  const int probeFd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (probeFd < 0) {
    const int error = errno;
    if (error != EEXIST) {
      throw std::runtime_error(
          "the folder " + folder.string() + " of the preferences store " + path + " takes no new files (" +
          std::strerror(error) +
          "), so nothing could be saved; make it writable or choose another file with --prefs PATH");
    }
  } else {
    close(probeFd);
    unlink(probe.c_str());
  }

  lock = Lock::Take(path);

  if (fs::exists(status)) {
    std::string problem, badKeys;
    const Opened opened = TryOpenExisting(problem, badKeys);
    if (opened == Opened::Whole) return;
    db.reset();
    if (opened == Opened::Damaged) values.clear();
    const std::string kept = MoveAside(problem);
    OpenFresh();
    if (opened == Opened::Damaged) {
      std::cerr << "courier: the preferences store " << path << " is damaged (" << problem << "); kept it as " << kept
                << " and started with a fresh store\n";
      return;
    }
    // The sound rows go into the fresh store at once, so the repair survives whatever comes next.
    try {
      Flush(values);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string(e.what()) + " while repairing it; the damaged file is kept as " + kept);
    }
    std::cerr << "courier: the preferences store " << path << " is damaged (" << problem << "); kept it as " << kept
              << ", loaded its " << values.size() << " sound rows"
              << (badKeys.empty() ? std::string() : " and gave these keys their defaults: " + badKeys) << "\n";
    return;
  }
  OpenFresh();
}

SqlitePrefs::~SqlitePrefs() {
  // The database closes before the lock is let go.
  db.reset();
  lock.reset();
}

const std::string& SqlitePrefs::Path() const { return path; }

int SqlitePrefs::OpenFlags(bool create) const { return SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0); }

// A write-ahead log with syncs only at checkpoints: a flush is an append the system already holds,
// so a kill loses nothing that was flushed, and the frame does not wait for the disk. (A power cut
// may lose the last flushes, never the file's consistency.)
bool SqlitePrefs::UseWriteAheadLog() {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode=WAL", -1, &raw, nullptr) != SQLITE_OK) return false;
  Stmt stmt(raw);
  const bool wal = sqlite3_step(stmt.get()) == SQLITE_ROW && ColumnBytes(stmt.get(), 0) == "wal";
  return wal && sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens the file that is there, checks it is one of ours and loads it. Whole: all is well. Repaired:
// the table is there but some rows are not sound (named in `badKeys`) or the file failed its check;
// `values` holds what could be read. Damaged: nothing can be trusted. Throws when the failure is
// not the file's fault.
SqlitePrefs::Opened SqlitePrefs::TryOpenExisting(std::string& problem, std::string& badKeys) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, OpenFlags(false), vfs.empty() ? nullptr : vfs.c_str());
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

  if (!ok(rc)) return Opened::Damaged;
  sqlite3_busy_timeout(db.get(), 2000);
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    throw std::runtime_error("the preferences store " + path +
                             " is read-only; make it writable or choose another file with --prefs PATH");
  }

  Stmt stmt;
  if (!prepare("PRAGMA quick_check", stmt)) return Opened::Damaged;
  rc = sqlite3_step(stmt.get());
  if (!ok(rc)) return Opened::Damaged;
  std::string checkProblem;
  if (rc != SQLITE_ROW || ColumnBytes(stmt.get(), 0) != "ok")
    checkProblem =
        "integrity check failed: " + (rc == SQLITE_ROW ? ColumnBytes(stmt.get(), 0) : std::string("no result"));

  std::vector<std::string> tables;
  if (!prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", stmt))
    return Opened::Damaged;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) tables.push_back(ColumnBytes(stmt.get(), 0));
  if (!ok(rc)) return Opened::Damaged;

  if (tables.empty()) {
    if (!checkProblem.empty()) {
      problem = checkProblem;
      return Opened::Damaged;
    }
    // An empty database (or a zero-byte file) is a store that was never written: adopt it.
    if (!ok(sqlite3_exec(db.get(), createTableSql, nullptr, nullptr, nullptr))) return Opened::Damaged;
    UseWriteAheadLog();
    return Opened::Whole;
  }
  if (tables.size() != 1 || tables[0] != "prefs") {
    problem = "wrong schema: expected only the table prefs, found " + std::to_string(tables.size()) + " table(s)";
    return Opened::Damaged;
  }

  std::vector<std::string> columns;
  bool keyIsPrimary = false;
  if (!prepare("PRAGMA table_info(prefs)", stmt)) return Opened::Damaged;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    columns.push_back(ColumnBytes(stmt.get(), 1));
    if (columns.back() == "key" && sqlite3_column_int(stmt.get(), 5) == 1) keyIsPrimary = true;
  }
  if (!ok(rc)) return Opened::Damaged;
  if (columns != expectedColumns || !keyIsPrimary) {
    problem = "wrong schema: the table prefs does not have the columns key, type, ivalue, fvalue, fbits";
    return Opened::Damaged;
  }

  // Rows are read one by one: a row that holds no usable value costs only its own key.
  std::vector<std::string> bad;
  if (!prepare("SELECT key, type, ivalue, fvalue, fbits FROM prefs", stmt)) return Opened::Damaged;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    const int keyType = sqlite3_column_type(stmt.get(), 0);
    std::string key = ColumnBytes(stmt.get(), 0);
    PrefValue value;
    if ((keyType != SQLITE_TEXT && keyType != SQLITE_BLOB) || !IsValidUtf8(key) || !ReadRow(stmt.get(), value)) {
      bad.push_back(keyType == SQLITE_NULL ? std::string("(no key)") : "'" + EscapedKey(key) + "'");
      continue;
    }
    // Two rows of one key can only come from a damaged index; the first one read wins.
    if (!values.emplace(std::move(key), value).second)
      bad.push_back("'" + EscapedKey(ColumnBytes(stmt.get(), 0)) + "' (twice)");
  }
  if (!ok(rc)) return Opened::Damaged;

  for (const std::string& b : bad) badKeys += (badKeys.empty() ? "" : ", ") + b;
  if (!bad.empty()) {
    problem =
        std::to_string(bad.size()) + (bad.size() == 1 ? " row holds" : " rows hold") + " no valid value: " + badKeys;
    if (!checkProblem.empty()) problem = checkProblem + "; " + problem;
    return Opened::Repaired;
  }
  if (!checkProblem.empty()) {
    problem = checkProblem;
    return Opened::Repaired;
  }
  UseWriteAheadLog();
  return Opened::Whole;
}

void SqlitePrefs::OpenFresh() {
  auto fail = [&](const std::string& why) {
    db.reset();
    throw std::runtime_error("cannot create the preferences store " + path + " (" + why +
                             "); make its folder writable or choose another file with --prefs PATH");
  };
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, OpenFlags(true), vfs.empty() ? nullptr : vfs.c_str());
  db.reset(raw);
  if (rc != SQLITE_OK) fail(ErrorText(db.get()));
  sqlite3_busy_timeout(db.get(), 2000);
  if (sqlite3_db_readonly(db.get(), "main") == 1) fail("it opened read-only");
  if (sqlite3_exec(db.get(), createTableSql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(ErrorText(db.get()));
  UseWriteAheadLog();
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

// --- saving ------------------------------------------------------------------------------------

void SqlitePrefs::Flush(const PrefMap& rows) {
  if (!db)
    throw SaveError("the save file is not open",
                    "the preferences store " + path + " is not open; reopen it before Save");
  auto fail = [&]() {
    const int code = sqlite3_extended_errcode(db.get());
    const std::string why = ErrorText(db.get());
    if (sqlite3_get_autocommit(db.get()) == 0) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    const Diagnosis d = Diagnose(code);
    throw SaveError(d.reason, "could not save the preferences store " + path + " (" + d.reason + ": " + why +
                                  "); nothing of this save was written; " + d.fix);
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
      "cannot find a place for the preferences store: neither XDG_DATA_HOME nor HOME is set; pass a file with --prefs "
      "PATH");
}

bool IsValidUtf8(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t code = 0, least = 0;
    if ((c & 0xE0) == 0xC0)
      length = 2, code = c & 0x1F, least = 0x80;
    else if ((c & 0xF0) == 0xE0)
      length = 3, code = c & 0x0F, least = 0x800;
    else if ((c & 0xF8) == 0xF0)
      length = 4, code = c & 0x07, least = 0x10000;
    else
      return false;
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string EscapedKey(const std::string& text) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

}  // namespace engine
