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
    std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now(); }
    Milliseconds Ticks() override { return Milliseconds(GetTickCount64()); }

    std::tm ToLocal(std::time_t time) override {
        std::tm local{};
        localtime_s(&local, &time);
        return local;
    }

    std::time_t FromLocal(std::tm local) override { return std::mktime(&local); }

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
