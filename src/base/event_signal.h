// A flag that poll(2) can wait on: its descriptor polls readable from Set until Clear. Lets one thread
// wait on device input and on "a task was queued" or "stop" together, without a timeout.
//
// Threads: Set, Clear and Descriptor from any thread. Setting twice and clearing once leaves it clear.
#pragma once

class EventSignal {
 public:
  EventSignal();
  ~EventSignal();
  EventSignal(const EventSignal&) = delete;
  EventSignal& operator=(const EventSignal&) = delete;

  void Set();
  void Clear();
  bool IsSet() const;
  // Readable (POLLIN) while set. -1 only when the process ran out of descriptors (logged): a wait on it
  // then never ends because of this signal.
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};
