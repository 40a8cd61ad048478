// Preferences store kept in an SQLite file on disk (desktop and headless builds; the web build has its own).
// One game at a time per file (a lock beside it); a damaged file is copied aside, never deleted, and
// the game goes on with what of it is sound.
#pragma once

#include "platform/Prefs.h"

#include <memory>
#include <string>

struct sqlite3;

namespace engine {

class SqlitePrefs : public Prefs {
 public:
  // Opens or creates the store at `path`, creating missing parent folders, and loads every key.
  // Throws std::runtime_error when no usable store can be had there (pass another file with --prefs PATH):
  // the folder or the file is read-only, or another process has the store open. `vfs` names an SQLite
  // file layer to use instead of the system's (tests put a failing writer there).
  explicit SqlitePrefs(std::string path, std::string vfs = {});
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  const std::string& Path() const;
  // The file that marks the store as in use; it stays beside the store.
  static std::string LockPath(const std::string& storePath);

 protected:
  // Writes all pending rows in one transaction; a failure rolls back and throws a SaveError naming the file.
  void Flush(const PrefMap& pending) override;

 private:
  struct CloseDb {
    void operator()(sqlite3* db) const;
  };
  class Lock;
  enum class Opened { Whole, Repaired, Damaged };

  Opened TryOpenExisting(std::string& problem, std::string& badKeys);
  void OpenFresh();
  std::string MoveAside(const std::string& problem) const;
  int OpenFlags(bool create) const;
  bool UseWriteAheadLog();

  std::string path;
  std::string vfs;
  std::shared_ptr<Lock> lock;
  std::unique_ptr<sqlite3, CloseDb> db;
};

// Where the store lives when no --prefs is given: $XDG_DATA_HOME/courier-fleet/prefs.sqlite when
// XDG_DATA_HOME is an absolute path, else $HOME/.local/share/courier-fleet/prefs.sqlite.
// Throws std::runtime_error when neither is usable.
std::string DefaultPrefsPath();

// True when `text` is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(const std::string& text);
// `text` with every byte that is not printable ASCII written as \xHH, for messages.
std::string EscapedKey(const std::string& text);

}  // namespace engine
