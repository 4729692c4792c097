#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace ostrivan::test {

// Lets threads start together. In place of std::latch, whose wait in this C++ runtime for Windows, which has no
// futex, can miss the last arrival's wake-up and sleep for ever.
class Latch {
public:
    explicit Latch(size_t threads) : left_(threads) {}
    Latch(const Latch&) = delete;

    void ArriveAndWait() {
        std::unique_lock lock(mutex_);
        if (--left_ == 0) {
            allArrived_.notify_all();
            return;
        }
        allArrived_.wait(lock, [&] { return left_ == 0; });
    }

    // False when the others have not all arrived within `limit`, as when they wait for what this thread holds.
    template <class Duration>
    bool ArriveAndWaitFor(Duration limit) {
        std::unique_lock lock(mutex_);
        if (--left_ == 0) {
            allArrived_.notify_all();
            return true;
        }
        return allArrived_.wait_for(lock, limit, [&] { return left_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable allArrived_;
    size_t left_;
};

}  // namespace ostrivan::test
