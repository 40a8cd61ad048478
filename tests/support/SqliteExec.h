// ExecSql: runs SQL on a store file straight through SQLite, as a player with the sqlite3 shell
// would, so that tests can seed or damage a store behind the game's back. Fails the test on error.
#pragma once

#include <sqlite3.h>

#include <string>

#include <gtest/gtest.h>

namespace testsupport {

inline void ExecSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

}  // namespace testsupport
