// The list of queued DeviceTask codes: appended at the back by the UI thread, taken from the front by
// the worker. One lock, held only for each list operation. No size limit; a code queued twice is
// taken twice. Its descriptor polls readable exactly while a code is queued, so that the worker can wait
// on it together with device input.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "base/event_signal.h"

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
  // Readable (POLLIN) while the queue holds a code; only poll it.
  int ReadyDescriptor() const { return ready_.Descriptor(); }

 private:
  mutable std::mutex mutex_;
  std::deque<int> codes_;
  EventSignal ready_;  // set while codes_ is not empty; changed under mutex_ with the list
};
