// The SMART feature set of an ATA drive: attributes, self-tests that take the computer's time, and the self-test log.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "sim/ata/ata_command.h"

namespace ostrivan::sim {

class AtaDrive;

struct SmartAttribute {
    uint8_t id = 0;  // 0 leaves its entry unused
    uint8_t current = 100;
    uint64_t raw = 0;
    uint8_t threshold = 0;
    uint8_t worst = current;
};

class AtaSmart {
public:
    static constexpr uint8_t kShortTest = 0x01;
    static constexpr uint8_t kExtendedTest = 0x02;

    // The high nibble of the self-test execution status.
    enum Outcome : uint8_t { kPassed = 0x0, kAbortedByHost = 0x1, kInterrupted = 0x2, kReadFailure = 0x7 };

    explicit AtaSmart(AtaDrive& drive);

    // Added when the drive does not report it yet.
    SmartAttribute& Attribute(uint8_t id);
    // Adds a descriptor to the ring of 21.
    void LogSelfTest(uint8_t routine, Outcome outcome, uint16_t powerOnHours, uint32_t failingLba = 0);
    bool IsSelfTestRunning();

    std::vector<SmartAttribute> attributes;  // a healthy drive's, to begin with
    bool wrongChecksum = false;
    bool automaticOffLine = true;

    uint8_t shortTestMinutes = 2;
    uint8_t extendedTestMinutes = 45;
    std::optional<uint32_t> selfTestFailsAt;  // the LBA at which every self-test meets a read failure
    Bytes selfTestLog = Bytes(ata::kBlockSize);

private:
    struct RunningTest {
        uint8_t routine;
        std::chrono::milliseconds start;
        std::chrono::milliseconds duration;
    };

    Bytes Data();
    Bytes Thresholds() const;
    uint8_t ExecutionStatus();
    void ExecuteOffLine(AtaCommand& command);
    void EndTest(Outcome outcome);

    AtaDrive& drive_;
    std::optional<RunningTest> running_;
    Outcome lastOutcome_ = kPassed;
};

}  // namespace ostrivan::sim
