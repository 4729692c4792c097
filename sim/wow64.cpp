/*
 * Plays the WOW64 calls and keeps the computer's count of open handles in step with the
 * switch-offs not yet reverted.
 */
#include "sim/wow64.h"

namespace ostrivan::sim {

std::optional<bool> Wow64::IsWow64() {
    if (!active) SetLastError(ERROR_ACCESS_DENIED);
    return active;
}

bool Wow64::DisableRedirection(void** previous) {
    if (!canDisable) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return false;
    }
    *previous = this;
    // Switch-offs nest: after two, IsRedirecting is true again only after the second revert.
    ++disabled_;
    ++timesDisabled_;
    computer_.HandleOpened();
    return true;
}

bool Wow64::RevertRedirection(void* previous) {
    // A foreign token leaves both counts as they were.
    if (previous != this) return false;
    --disabled_;
    computer_.HandleClosed();
    return canRevert;
}

Wow64& Wow64Of(Computer& computer) {
    return computer.Component<Wow64>();
}

extern "C" platform::IWow64* GetPlatformWow64() {
    return &Wow64Of(Computer::Current());
}

}  // namespace ostrivan::sim
