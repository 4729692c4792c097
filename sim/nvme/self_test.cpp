/*
 * Runs a simulated device self-test without a timer: progress is worked out from the computer's
 * clock whenever a command, a log read or a power cycle arrives. Each of these calls EndIfDue
 * before it uses the current run, so that a test whose time is up moves into the history with its
 * planned outcome first.
 */
#include "sim/nvme/self_test.h"

#include "sim/computer.h"

namespace ostrivan::sim {
namespace {

constexpr size_t kEntries = 20;
constexpr size_t kEntrySize = 28;
constexpr size_t kHeaderSize = 4;
constexpr uint8_t kUnusedEntry = 0x0F;
constexpr uint8_t kFailingLbaValid = 0x02;

}  // namespace

NvmeSelfTest::NvmeSelfTest(NvmeController& controller) : controller_(controller) {
    controller.OnAdmin(nvme::kDeviceSelfTest, [this](const NvmeCommand& command) { return Control(command); });
    controller.OnLogPage(kLog, [this] { return Log(); });
    controller.drive.OnPowerCycle([this] {
        // A test that was already due counts as finished; only one still running is recorded as
        // interrupted.
        EndIfDue();
        End(kInterruptedByReset);
    });
}

NvmeStatus NvmeSelfTest::Control(const NvmeCommand& command) {
    if (command.NamespaceId() > 1 && command.NamespaceId() != nvme::kAllNamespaces) return nvme::kInvalidNamespace;
    EndIfDue();
    const uint32_t code = command.Dword(10);
    // An abort without a running test also succeeds, and records nothing.
    if (code == kAbort) {
        End(kAborted);
        return nvme::kSuccess;
    }
    if (code != kShort && code != kExtended) return nvme::kInvalidField;
    if (run_) return nvme::kSelfTestInProgress;
    run_ = Run{static_cast<uint8_t>(code), controller_.drive.computer.clock.Ticks()};
    return nvme::kSuccess;
}

Bytes NvmeSelfTest::Log() {
    EndIfDue();
    Bytes log(kHeaderSize + kEntries * kEntrySize);
    if (run_) ByteWriter(log).U8(0, run_->code).U8(1, Percentage());
    for (size_t i = 0; i < kEntries; ++i) {
        ByteWriter entry(std::span<uint8_t>(log).subspan(kHeaderSize + i * kEntrySize, kEntrySize));
        // The history itself is not trimmed; the log shows its newest 20 results and marks the
        // remaining entries unused.
        if (i >= history.size()) {
            entry.U8(0, kUnusedEntry);
            continue;
        }
        const Result& result = history[i];
        // The test code goes in the high four bits: an extended test with a failed segment gives
        // 0x27.
        entry.U8(0, result.code << 4 | result.outcome).Le64(4, result.powerOnHours);
        if (result.failingLba) entry.U8(2, kFailingLbaValid).Le64(16, *result.failingLba);
    }
    return log;
}

uint8_t NvmeSelfTest::Percentage() const {
    const auto elapsed = controller_.drive.computer.clock.Ticks() - run_->start;
    const auto duration = run_->code == kShort ? shortDuration : extendedDuration;
    // Testing for the end first caps the value and avoids dividing by a zero duration. The
    // division rounds down, so 59.9 of 60 seconds is 99, and 100 means due. A run must exist.
    return elapsed >= duration ? 100 : static_cast<uint8_t>(100 * elapsed / duration);
}

void NvmeSelfTest::EndIfDue() {
    if (run_ && Percentage() == 100) End(nextOutcome, nextFailingLba);
}

void NvmeSelfTest::End(uint8_t outcome, std::optional<uint64_t> failingLba) {
    // The hours are those at the moment the end is noticed, which may be later than when the test
    // was due.
    if (run_) history.push_front({run_->code, outcome, controller_.health.powerOnHours, failingLba});
    run_.reset();
}

}  // namespace ostrivan::sim
