#include "sim/clock.h"

#include <algorithm>

#include "sim/computer.h"
#include "sim/description.h"

namespace ostrivan::sim {
namespace {

using namespace std::chrono;

constexpr auto kPatience = 60s;

const Section kClockSection{"clock", [](Computer& computer, const Json::Value& clock) {
                                if (clock.isMember("speed")) computer.clock.Run(clock["speed"].asDouble());
                                if (clock.isMember("skipPauses"))
                                    computer.clock.SkipPauses(clock["skipPauses"].asBool());
                                if (clock.isMember("time")) computer.clock.Set(clock["time"].asInt64());
                            }};

}  // namespace

void TestClock::Run(double speed) {
    const std::lock_guard lock(mutex_);
    elapsedAtMark_ = Elapsed();
    realMark_ = steady_clock::now();
    speed_ = speed;
    skipPauses_ = false;
    WakeWaiters();
}

void TestClock::SkipPauses(bool skip) {
    const std::lock_guard lock(mutex_);
    skipPauses_ = skip;
}

void TestClock::Set(UnixTime time) {
    const std::lock_guard lock(mutex_);
    start_ = system_clock::time_point(seconds(time)) - Elapsed() - skipped_;
}

void TestClock::SetZoneOffset(minutes eastOfUtc) {
    const std::lock_guard lock(mutex_);
    zoneOffset_ = eastOfUtc;
}

void TestClock::SetSummerTime(bool on) {
    const std::lock_guard lock(mutex_);
    summerTime_ = on;
}

void TestClock::Advance(Milliseconds duration) {
    const std::lock_guard lock(mutex_);
    elapsedAtMark_ += duration;
    WakeWaiters();
}

bool TestClock::Step(Milliseconds duration, size_t threads) {
    for (Duration left = duration; AwaitPausing(threads);) {
        if (left == 0s) return true;
        const std::lock_guard lock(mutex_);
        Duration step = left;
        for (const Waiter& waiter : waiters_) {
            if (waiter.end > Elapsed()) step = std::min(step, waiter.end - Elapsed());
        }
        elapsedAtMark_ += step;
        left -= step;
        WakeWaiters();
    }
    return false;
}

bool TestClock::AwaitPausing(size_t threads) {
    return Await(/*pausing=*/true, threads);
}

bool TestClock::AwaitWaiting(size_t threads) {
    return Await(/*pausing=*/false, threads);
}

TestClock::Milliseconds TestClock::Paused() const {
    const std::lock_guard lock(mutex_);
    return paused_;
}

system_clock::time_point TestClock::Now() {
    const std::lock_guard lock(mutex_);
    return start_ + Elapsed() + skipped_;
}

TestClock::Milliseconds TestClock::Ticks() {
    const std::lock_guard lock(mutex_);
    return duration_cast<Milliseconds>(Elapsed() + skipped_);
}

std::tm TestClock::ToLocal(UnixTime time) {
    const std::lock_guard lock(mutex_);
    time += (zoneOffset_ + hours(summerTime_)).count();
    std::tm local{};
    _gmtime64_s(&local, &time);
    local.tm_isdst = summerTime_;
    return local;
}

TestClock::UnixTime TestClock::FromLocal(std::tm local) {
    const std::lock_guard lock(mutex_);
    const bool summerTime = local.tm_isdst < 0 ? summerTime_ : local.tm_isdst > 0;
    const UnixTime time = _mkgmtime64(&local);
    return time == -1 ? time : time - (zoneOffset_ + hours(summerTime)).count();
}

bool TestClock::Pause(Milliseconds duration, platform::WaitHandle stop) {
    if (stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return false;
    std::unique_lock lock(mutex_);
    paused_ += duration;
    const bool skip = skipPauses_;
    if (skip) skipped_ += duration;
    lock.unlock();

    if (!skip) return !Wait(stop, duration, /*isPause=*/true);
    SwitchToThread();
    return true;
}

bool TestClock::WaitFor(platform::WaitHandle handle, Milliseconds limit) {
    return Wait(handle, limit, /*isPause=*/false);
}

TestClock::Duration TestClock::Elapsed() const {
    return elapsedAtMark_ + duration_cast<Duration>((steady_clock::now() - realMark_) * speed_);
}

size_t TestClock::CountWaiters(bool pausing) const {
    return std::ranges::count_if(
        waiters_, [&](const Waiter& waiter) { return waiter.isPause == pausing && waiter.end > Elapsed(); });
}

void TestClock::WakeWaiters() {
    for (const Waiter& waiter : waiters_) waiter.reconsider.Set();
}

bool TestClock::Await(bool pausing, size_t threads) {
    std::unique_lock lock(mutex_);
    return waitersChanged_.wait_for(lock, kPatience, [&] { return CountWaiters(pausing) >= threads; });
}

// True when the handle was signalled before the time was up.
bool TestClock::Wait(HANDLE handle, Milliseconds duration, bool isPause) {
    std::unique_lock lock(mutex_);
    const auto waiter = waiters_.emplace(waiters_.end(), Elapsed() + duration, isPause);
    waitersChanged_.notify_all();

    const HANDLE handles[] = {waiter->reconsider.get(), handle};
    for (;;) {
        const Duration left = waiter->end - Elapsed();
        DWORD realLimit = 0;
        if (left > 0s)
            realLimit = speed_ == 0 ? INFINITE : static_cast<DWORD>(ceil<milliseconds>(left / speed_).count());
        waiter->reconsider.Reset();
        lock.unlock();
        const DWORD result = WaitForMultipleObjects(handle ? 2 : 1, handles, /*all*/ FALSE, realLimit);
        lock.lock();

        const bool signalled = result == WAIT_OBJECT_0 + 1;
        if (signalled || result == WAIT_FAILED || (result == WAIT_TIMEOUT && left <= 0s)) {
            waiters_.erase(waiter);
            return signalled;
        }
    }
}

extern "C" platform::IClock* GetPlatformClock() {
    return &Computer::Current().clock;
}

}  // namespace ostrivan::sim
