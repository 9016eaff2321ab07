// Transactions: a batch of operations committed together, and the transaction of one operation.
#include <sqlite3.h>

#include "base/log.h"
#include "store/config_store.h"
#include "store/config_store_p.h"

ConfigStore::Batch::Batch(ConfigStore& store) : store_(store) {
  store_.lock_.lock();
  if (store_.batch_depth_ == 0) store_.FollowFileAccess();
  if (store_.batch_depth_++ > 0 || !store_.IsOpen()) return;
  began_ = store_.Exec("BEGIN") == SQLITE_OK;
}

ConfigStore::Batch::~Batch() {
  if (!ended_) Commit();
  --store_.batch_depth_;
  store_.lock_.unlock();
}

void ConfigStore::Batch::Abandon() {
  store_.batch_abandoned_ = true;
}

bool ConfigStore::Batch::Commit() {
  if (ended_) return committed_;
  ended_ = true;
  if (store_.batch_depth_ > 1) return committed_ = true;
  const bool abandoned = store_.batch_abandoned_;
  store_.batch_abandoned_ = false;
  // The connection may have been closed or replaced inside the batch; only the transaction begun here
  // on a still-open connection is ended.
  if (!began_ || !store_.IsOpen() || sqlite3_get_autocommit(store_.Handle()) != 0) return false;
  if (abandoned) {
    store_.Exec("ROLLBACK");
    return false;
  }
  if (store_.Exec("END") != SQLITE_OK) {
    Log(kLogWarn, "settings database %s: a batch of writes could not be committed", store_.path_.c_str());
    store_.Exec("ROLLBACK");
    return false;
  }
  return committed_ = true;
}

ConfigStore::OperationTransaction::OperationTransaction(ConfigStore& store) : store_(store) {
  store_.FollowFileAccess();
  if (!store_.IsOpen() || sqlite3_get_autocommit(store_.Handle()) == 0) return;
  own_.emplace(&store_);
}

ConfigStore::OperationTransaction::~OperationTransaction() = default;

bool ConfigStore::OperationTransaction::Commit() {
  if (!own_) return true;
  if (own_->Commit()) return true;
  Log(kLogWarn, "settings database %s: a write could not be committed", store_.path_.c_str());
  store_.Exec("ROLLBACK");
  return false;
}
