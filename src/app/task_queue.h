// The list of queued DeviceTask codes: appended at the back by the UI thread, taken from the front by
// the worker. One lock, held only for each list operation. No size limit; a code queued twice is
// taken twice.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

class TaskQueue {
 public:
  void Push(int code);
  // The front code, removed; nullopt when the queue is empty.
  std::optional<int> TakeFront();
  bool Empty() const;
  // The code waits in the queue (not counting one the worker has already taken).
  bool Contains(int code) const;
  size_t Size() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<int> codes_;
};
