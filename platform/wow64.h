// What a 32-bit process needs to reach the real System32 folder of a 64-bit Windows. Any thread may call.
#pragma once

#include <windows.h>

#include <optional>

namespace ostrivan::platform {

struct IWow64 {
    // The processor's PROCESSOR_ARCHITECTURE_..., whatever the process was built for.
    virtual WORD NativeArchitecture() = 0;
    // Whether this is such a process. Nothing when Windows cannot tell; the thread's last error then says why.
    virtual std::optional<bool> IsWow64() = 0;

    // For the calling thread; use them through `RedirectionOff`. Disabling fails in a 64-bit process.
    virtual bool DisableRedirection(void** previous) = 0;
    virtual bool RevertRedirection(void* previous) = 0;

protected:
    ~IWow64() = default;
};

extern "C" IWow64* GetPlatformWow64();

inline IWow64& Wow64() {
    return *GetPlatformWow64();
}

// Switches file-system redirection off for a scope, if wanted. Keep the scope short: the loader is affected too.
class [[nodiscard]] RedirectionOff {
public:
    explicit RedirectionOff(bool wanted) : off_(wanted && Wow64().DisableRedirection(&previous_)) {}
    RedirectionOff(const RedirectionOff&) = delete;
    ~RedirectionOff() {
        if (off_) Wow64().RevertRedirection(previous_);
    }

private:
    void* previous_ = nullptr;
    const bool off_;
};

}  // namespace ostrivan::platform
