#include "sim/wow64.h"

namespace ostrivan::sim {

bool Wow64::DisableRedirection(void** previous) {
    *previous = this;
    ++disabled_;
    computer_.HandleOpened();
    return true;
}

void Wow64::RevertRedirection(void* previous) {
    if (previous != this) return;
    --disabled_;
    computer_.HandleClosed();
}

Wow64& Wow64Of(Computer& computer) {
    return computer.Component<Wow64>();
}

extern "C" platform::IWow64* GetPlatformWow64() {
    return &Wow64Of(Computer::Current());
}

}  // namespace ostrivan::sim
