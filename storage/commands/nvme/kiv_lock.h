// A drive keeps one pending vendor request, so no other exchange may come between a request and its answer.
#pragma once

#include <mutex>

namespace ostrivan {

// Holds the lock for its lifetime. There is one lock per library, whatever the drive, and it is not recursive.
class [[nodiscard]] KivLock {
public:
    KivLock() : hold_(mutex_) {}

private:
    static inline std::mutex mutex_;
    std::lock_guard<std::mutex> hold_;
};

}  // namespace ostrivan
