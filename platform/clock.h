// The time, and every pause and time limit. Going through here is what lets a test run hours in a moment.
//
// Any thread may call it.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace ostrivan::platform {

using Milliseconds = std::chrono::milliseconds;
using UnixTime = int64_t;  // seconds since 1970; the 32-bit build's time_t ends in 2038
using WaitHandle = void*;  // a Windows HANDLE

struct IClock {
    virtual std::chrono::system_clock::time_point Now() = 0;
    // Since some fixed moment; never goes back.
    virtual Milliseconds Ticks() = 0;

    virtual std::tm ToLocal(UnixTime time) = 0;
    // As mktime: fields out of range carry over; -1 for a time that cannot be expressed.
    virtual UnixTime FromLocal(std::tm local) = 0;

    // A pause that is meant to run its length. False when `stop`, which may be null, was signalled first.
    virtual bool Pause(Milliseconds duration, WaitHandle stop) = 0;
    // A wait for something that is expected to happen. False when the limit passed first.
    virtual bool WaitFor(WaitHandle handle, Milliseconds limit) = 0;

    void Sleep(Milliseconds duration) { Pause(duration, nullptr); }
    UnixTime Seconds() { return duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count(); }

protected:
    ~IClock() = default;
};

extern "C" IClock* GetPlatformClock();

inline IClock& Clock() {
    return *GetPlatformClock();
}

}  // namespace ostrivan::platform
