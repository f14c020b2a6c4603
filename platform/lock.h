// A small exclusive lock for the few places where calls from several threads meet: the
// platform's slim reader/writer lock on Windows, the system's mutex natively. It is
// constant-initialized, so a process-wide lock costs nothing at load. Never hold it while
// calling the platform: a handler may be invoked inside the call, on the same thread.
#pragma once

#include "platform/types.h"

#if !defined(_WIN32)
#include <mutex>
#endif

namespace quillon::platform {

class Lock {
 public:
  constexpr Lock() noexcept = default;
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

#if defined(_WIN32)
  void Acquire() noexcept { AcquireSRWLockExclusive(&lock_); }
  void Release() noexcept { ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
#else
  void Acquire() noexcept { mutex_.lock(); }
  void Release() noexcept { mutex_.unlock(); }

 private:
  std::mutex mutex_;
#endif
};

// Holds a lock for the rest of a scope.
class [[nodiscard]] LockHeld {
 public:
  explicit LockHeld(Lock& lock) noexcept : lock_(lock) { lock_.Acquire(); }
  ~LockHeld() { lock_.Release(); }
  LockHeld(const LockHeld&) = delete;
  LockHeld& operator=(const LockHeld&) = delete;

 private:
  Lock& lock_;
};

}  // namespace quillon::platform
