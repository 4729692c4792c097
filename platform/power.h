// Restarting and shutting down the computer. Both only begin it and return; after a failure the thread's last error
// says why. Any thread may call.
#pragma once

namespace ostrivan::platform {

struct IPower {
    virtual bool Restart() = 0;
    virtual bool ShutDown() = 0;

protected:
    ~IPower() = default;
};

extern "C" IPower* GetPlatformPower();

inline IPower& Power() {
    return *GetPlatformPower();
}

}  // namespace ostrivan::platform
