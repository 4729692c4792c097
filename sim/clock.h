// The simulated computer's clock. It starts at the real time, in UTC, and runs in one of three ways:
//
// - as made, at real speed, except that every pause ends at once and puts the clock forward by its length;
// - after Run(speed), that many times faster than real time, with pauses lasting accordingly: for a whole service;
// - after Stop(), only when the test advances it: for a thread that works in cycles.
//
// The time limit of a WaitFor is never used up by skipped pauses, so the real thing waited for gets its real time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>

#include "common/handle.h"
#include "platform/clock.h"

namespace ostrivan::sim {

class TestClock final : public platform::IClock {
public:
    using Milliseconds = platform::Milliseconds;
    using UnixTime = platform::UnixTime;

    void Run(double speed);
    void Stop() { Run(0); }
    // Whether pauses end at once. Run and Stop switch that off.
    void SkipPauses(bool skip);

    // Sets the calendar; pauses and time limits do not notice.
    void Set(UnixTime time);
    void SetZoneOffset(std::chrono::minutes eastOfUtc);
    // While it is on, local time is an hour ahead of the zone's, at any date.
    void SetSummerTime(bool on);

    void Advance(Milliseconds duration);
    // Advances from the end of one pause to the next, each time waiting until `threads` threads pause again, so that
    // they go through every cycle. False when they did not come back.
    [[nodiscard]] bool Step(Milliseconds duration, size_t threads = 1);
    // Waits, in real time, until that many threads are in a Pause, or in a WaitFor.
    [[nodiscard]] bool AwaitPausing(size_t threads = 1);
    [[nodiscard]] bool AwaitWaiting(size_t threads = 1);

    // The sum of all pauses asked for.
    Milliseconds Paused() const;

    std::chrono::system_clock::time_point Now() override;
    Milliseconds Ticks() override;
    std::tm ToLocal(UnixTime time) override;
    UnixTime FromLocal(std::tm local) override;
    bool Pause(Milliseconds duration, platform::WaitHandle stop) override;
    bool WaitFor(platform::WaitHandle handle, Milliseconds limit) override;

private:
    using Duration = std::chrono::nanoseconds;

    struct Waiter {
        Duration end;
        bool isPause;
        Event reconsider;
    };

    // These need the lock.
    Duration Elapsed() const;
    size_t CountWaiters(bool pausing) const;
    void WakeWaiters();

    bool Await(bool pausing, size_t threads);
    bool Wait(HANDLE handle, Milliseconds duration, bool isPause);

    mutable std::mutex mutex_;
    std::condition_variable waitersChanged_;
    std::list<Waiter> waiters_;

    double speed_ = 1;
    bool skipPauses_ = true;
    std::chrono::steady_clock::time_point realMark_ = std::chrono::steady_clock::now();
    Duration elapsedAtMark_{0};
    Duration skipped_{0};
    Milliseconds paused_{0};
    std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
    std::chrono::seconds zoneOffset_{0};
    bool summerTime_ = false;
};

}  // namespace ostrivan::sim
