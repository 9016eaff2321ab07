// Shared helpers of the store tests: a store on a model file in a private folder, and a second, raw
// SQLite connection that checks what really reached the file.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text.h"
#include "store/config_store.h"
#include "test_support/temp_dir.h"

using Rows = std::vector<std::vector<std::string>>;

// Runs sql on its own connection to path; NULL columns read as "<null>". Fails the test on an error.
inline Rows QueryFile(const std::string& path, const std::string& sql) {
  Rows rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path;
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const unsigned char* text = sqlite3_column_text(statement, i);
        row.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

// The single value of a one-row, one-column query.
inline std::string QueryValue(const std::string& path, const std::string& sql) {
  Rows rows = QueryFile(path, sql);
  return rows.size() == 1 && rows[0].size() == 1 ? rows[0][0] : "<no single value>";
}

// The first column of the last row sql gives on the store's own connection (a pragma's setting there).
inline std::string StoreValue(ConfigStore& store, const char* sql) {
  std::string value;
  store.Exec(
      sql,
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
      },
      &value);
  return value;
}

// Records the text of every statement a connection runs.
class StatementTrace {
 public:
  explicit StatementTrace(sqlite3* db) : db_(db) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementTrace::OnTrace, this);
  }
  ~StatementTrace() {
    if (db_) sqlite3_trace_v2(db_, 0, nullptr, nullptr);
  }
  const std::vector<std::string>& statements() const { return statements_; }
  // The traced statements that are transaction control.
  std::vector<std::string> Transactions() const {
    std::vector<std::string> out;
    for (const auto& s : statements_)
      if (s == "BEGIN" || s == "END" || s == "ROLLBACK") out.push_back(s);
    return out;
  }

 private:
  static int OnTrace(unsigned, void* context, void*, void* sql) {
    static_cast<StatementTrace*>(context)->statements_.emplace_back(static_cast<const char*>(sql));
    return 0;
  }
  sqlite3* db_;
  std::vector<std::string> statements_;
};

// A store on model "M" in a fresh data folder (with its db folder), not yet opened.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir_.path() / "db"); }
  std::u16string Folder() const { return Utf8ToWide(dir_.path().string()); }
  std::string DbPath() const { return (dir_.path() / "db" / "M_data1.db").string(); }
  bool Open() { return store_.OpenForModel(Folder(), u"M"); }
  // Files in the db folder, by name.
  std::vector<std::string> DbFolderFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "db"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  ConfigStore store_;
};
