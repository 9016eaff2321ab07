#include "store/config_store_p.h"

#include <sqlite3.h>

#include "base/text.h"
#include "store/sqlite_db.h"

namespace store_internal {

bool StepOk(int rc) {
  return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE;
}

int BindUtf8(SQLiteStatement& statement, int index, const std::string& text) {
  return statement.BindText(index, text.c_str(), static_cast<int>(text.size()));
}

std::u16string ColumnWide(SQLiteStatement& statement, int column) {
  const char* text = statement.ColumnText(column);
  return text ? Utf8ToWide(text) : std::u16string();
}

int StepInsert(SQLiteDB& db, SQLiteStatement& statement) {
  if (!StepOk(statement.Step())) return 0;
  return static_cast<int>(static_cast<uint32_t>(db.LastInsertRowId()));
}

}  // namespace store_internal
