// A lock that many readers hold at once and one writer alone, on Windows' own slim reader/writer lock: a reader
// takes it without entering the kernel, and it needs no clean-up. std::shared_lock and std::lock_guard hold it.
//
// In place of std::shared_mutex, whose reader lock in this C++ runtime for Windows takes a mutex of its own every
// time, and fails now and then when many threads take it at once. Neither side may be taken again by its holder.
#pragma once

#include <windows.h>

#include <shared_mutex>  // std::shared_lock

namespace ostrivan {

class SlimLock {
public:
    SlimLock() = default;
    SlimLock(const SlimLock&) = delete;
    SlimLock& operator=(const SlimLock&) = delete;

    void lock() { AcquireSRWLockExclusive(&lock_); }
    bool try_lock() { return TryAcquireSRWLockExclusive(&lock_) != 0; }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }

    void lock_shared() { AcquireSRWLockShared(&lock_); }
    bool try_lock_shared() { return TryAcquireSRWLockShared(&lock_) != 0; }
    void unlock_shared() { ReleaseSRWLockShared(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

}  // namespace ostrivan
