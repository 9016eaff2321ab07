/*
 * Holds task codes first in, first out, every method working under the one mutex.
 */
#include "app/task_queue.h"

#include <algorithm>

void TaskQueue::Push(int code) {
  std::lock_guard lock(mutex_);
  codes_.push_back(code);
  ready_.Set();
}

std::optional<int> TaskQueue::TakeFront() {
  std::lock_guard lock(mutex_);
  if (codes_.empty()) return std::nullopt;
  int code = codes_.front();
  codes_.pop_front();
  // Only the last code taken clears the signal: taking 5 from {5, 7} leaves it set, so the poll
  // returns again for 7.
  if (codes_.empty()) ready_.Clear();
  return code;
}

bool TaskQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return codes_.empty();
}

bool TaskQueue::Contains(int code) const {
  std::lock_guard lock(mutex_);
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

size_t TaskQueue::Size() const {
  std::lock_guard lock(mutex_);
  return codes_.size();
}

void TaskQueue::Clear() {
  std::lock_guard lock(mutex_);
  codes_.clear();
  ready_.Clear();
}
