// Preferences store kept in an SQLite file on disk (desktop and headless builds; the web build has its own).
// A damaged file is moved aside, never deleted, and the game starts with a fresh store.
#pragma once

#include "platform/Prefs.h"

#include <memory>
#include <string>

struct sqlite3;

namespace engine {

class SqlitePrefs : public Prefs {
public:
  // Opens or creates the store at `path`, creating missing parent folders, and loads every key.
  // Throws std::runtime_error when no usable store can be had there (pass another file with --prefs PATH).
  explicit SqlitePrefs(std::string path);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  const std::string& Path() const;

protected:
  // Writes all pending rows in one transaction; a failure rolls back and throws naming the file.
  void Flush(const std::map<std::string, PrefValue>& pending) override;

private:
  struct CloseDb {
    void operator()(sqlite3* db) const;
  };

  bool TryOpenExisting(std::string& problem);
  void OpenFresh();
  std::string MoveAside(const std::string& problem) const;

  std::string path;
  std::unique_ptr<sqlite3, CloseDb> db;
};

// Where the store lives when no --prefs is given: $XDG_DATA_HOME/courier-fleet/prefs.sqlite when
// XDG_DATA_HOME is an absolute path, else $HOME/.local/share/courier-fleet/prefs.sqlite.
// Throws std::runtime_error when neither is usable.
std::string DefaultPrefsPath();

}  // namespace engine
