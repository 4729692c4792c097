// The simulated computer's processor and its file-system redirection. No path is really redirected; switching it off
// counts as an open handle, so a test fails when it is not switched on again.
#pragma once

#include <atomic>

#include "platform/wow64.h"
#include "sim/computer.h"

namespace ostrivan::sim {

class Wow64 final : public platform::IWow64 {
public:
    explicit Wow64(Computer& computer) : computer_(computer) {}

    // Set these before the product looks.
    WORD architecture = PROCESSOR_ARCHITECTURE_AMD64;
    std::optional<bool> active = false;  // whether the process runs under WOW64; nothing: the query fails
    bool canDisable = true;
    bool canRevert = true;  // an attempt that fails still counts as made

    bool IsRedirecting() const { return disabled_ == 0; }
    int TimesDisabled() const { return timesDisabled_; }

    WORD NativeArchitecture() override { return architecture; }
    std::optional<bool> IsWow64() override;
    bool DisableRedirection(void** previous) override;
    bool RevertRedirection(void* previous) override;

private:
    Computer& computer_;
    std::atomic<int> disabled_ = 0;
    std::atomic<int> timesDisabled_ = 0;
};

Wow64& Wow64Of(Computer& computer);

}  // namespace ostrivan::sim
