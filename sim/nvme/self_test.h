// A controller's Device Self-test and its log. A test runs on the computer's clock.
#pragma once

#include <chrono>
#include <deque>
#include <optional>

#include "sim/nvme/controller.h"

namespace ostrivan::sim {

class NvmeSelfTest {
public:
    static constexpr uint8_t kLog = 0x06;

    enum Code : uint8_t { kShort = 0x1, kExtended = 0x2, kAbort = 0xF };
    enum Outcome : uint8_t { kPassed = 0, kAborted = 1, kInterruptedByReset = 2, kSegmentFailed = 7 };

    struct Result {
        uint8_t code = kShort;
        uint8_t outcome = kPassed;
        uint64_t powerOnHours = 0;
        std::optional<uint64_t> failingLba;
    };

    explicit NvmeSelfTest(NvmeController& controller);

    std::chrono::seconds shortDuration{60};
    std::chrono::seconds extendedDuration{600};
    // How a test that is left to run ends.
    uint8_t nextOutcome = kPassed;
    std::optional<uint64_t> nextFailingLba;
    std::deque<Result> history;  // newest first

private:
    struct Run {
        uint8_t code;
        std::chrono::milliseconds start;
    };

    NvmeStatus Control(const NvmeCommand& command);
    Bytes Log();
    uint8_t Percentage() const;
    void EndIfDue();
    void End(uint8_t outcome, std::optional<uint64_t> failingLba = {});

    NvmeController& controller_;
    std::optional<Run> run_;
};

}  // namespace ostrivan::sim
