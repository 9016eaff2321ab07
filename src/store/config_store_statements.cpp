// The statements the store keeps compiled between calls.
#include <string_view>

#include "store/config_store.h"
#include "store/config_store_p.h"

ConfigStore::Statement::Statement(ConfigStore& store, const char* sql) {
  // Only a write depends on the file's write access; reads go on either way and need not look.
  if (!std::string_view(sql).starts_with("SELECT")) store.FollowFileAccess();
  if (!store.statement_cache_ || !store.IsOpen()) {
    store.Prepare(own_, sql, -1);
    return;
  }
  std::unique_ptr<StatementSlot>& slot = store.statements_[sql];
  if (!slot) {
    slot = std::make_unique<StatementSlot>();
    store.Prepare(slot->statement, sql, -1);
    if (!slot->statement.IsPrepared()) {
      // A statement that does not compile (a table missing from a damaged file) is not kept: the next
      // call tries again, as it did before there was a cache.
      store.statements_.erase(sql);
      return;
    }
  }
  if (slot->in_use) {
    store.Prepare(own_, sql, -1);
    return;
  }
  slot->in_use = true;
  slot_ = slot.get();
  used_ = &slot_->statement;
}

ConfigStore::Statement::~Statement() {
  if (!slot_) return;
  slot_->statement.Reset();
  slot_->in_use = false;
}

void ConfigStore::DropStatements() {
  statements_.clear();
}

void ConfigStore::SetStatementCache(bool enabled) {
  CriticalSectionGuard guard(&lock_);
  statement_cache_ = enabled;
  if (!enabled) DropStatements();
}
