// The store's lock. A Windows critical section may be entered again by the thread that holds it; a
// recursive mutex keeps that, so an operation may call another operation while holding the lock.
#pragma once

#include <mutex>

using CriticalSection = std::recursive_mutex;

// Enters the lock on construction and leaves it on destruction; a null lock does neither.
class CriticalSectionGuard {
 public:
  explicit CriticalSectionGuard(CriticalSection* lock) : lock_(lock) {
    if (lock_) lock_->lock();
  }
  ~CriticalSectionGuard() {
    if (lock_) lock_->unlock();
  }
  CriticalSectionGuard(const CriticalSectionGuard&) = delete;
  CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

 private:
  CriticalSection* lock_;
};
