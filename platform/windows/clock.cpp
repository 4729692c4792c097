#include "platform/clock.h"

#include <windows.h>

#include <algorithm>

namespace ostrivan::platform {
namespace {

DWORD Timeout(Milliseconds duration) {
    return static_cast<DWORD>(std::clamp<Milliseconds::rep>(duration.count(), 0, INFINITE - 1));
}

class WindowsClock final : public IClock {
public:
    // Not system_clock::now(), which goes through time_t.
    std::chrono::system_clock::time_point Now() override {
        using namespace std::chrono;
        using FileTimeTicks = duration<int64_t, std::ratio<1, 10'000'000>>;
        constexpr sys_days kFileTimeEpoch = 1601y / January / 1;
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        return kFileTimeEpoch + FileTimeTicks(int64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime);
    }

    Milliseconds Ticks() override { return Milliseconds(GetTickCount64()); }

    std::tm ToLocal(UnixTime time) override {
        std::tm local{};
        _localtime64_s(&local, &time);
        return local;
    }

    UnixTime FromLocal(std::tm local) override { return _mktime64(&local); }

    bool Pause(Milliseconds duration, WaitHandle stop) override {
        if (stop) return WaitForSingleObject(stop, Timeout(duration)) == WAIT_TIMEOUT;
        ::Sleep(Timeout(duration));
        return true;
    }

    bool WaitFor(WaitHandle handle, Milliseconds limit) override {
        return WaitForSingleObject(handle, Timeout(limit)) == WAIT_OBJECT_0;
    }
};

constinit WindowsClock windowsClock;

}  // namespace

IClock* GetPlatformClock() {
    return &windowsClock;
}

}  // namespace ostrivan::platform
