#include "sim/ata/smart.h"

#include <algorithm>

#include "sim/ata/ata_drive.h"
#include "sim/ata/checksum.h"
#include "sim/computer.h"

namespace ostrivan::sim {
namespace {

enum Feature : uint8_t { kReadData = 0xD0, kReadThresholds = 0xD1, kExecuteOffLine = 0xD4, kAutomaticOffLine = 0xDB };
constexpr uint8_t kAbortTest = 0x7F;
constexpr uint8_t kSelfTestLogAddress = 0x06;
constexpr uint8_t kPowerOnHours = 9;

constexpr size_t kNewestDescriptor = 508;
constexpr size_t kDescriptorCount = 21;

const std::vector<SmartAttribute> kHealthyDrive = {
    {.id = 5, .threshold = 10},
    {.id = kPowerOnHours, .current = 99, .raw = 1730},
    {.id = 12, .current = 99, .raw = 412},
    {.id = 177, .current = 98, .raw = 21},
    {.id = 179, .threshold = 10},
    {.id = 187},
    {.id = 190, .current = 66, .raw = 34},
    {.id = 195, .current = 200},
    {.id = 199},
    {.id = 241, .current = 99, .raw = 7'812'500'000},  // 4 TB
};

size_t EntryOffset(size_t index) {
    return 2 + 12 * index;
}

}  // namespace

AtaSmart::AtaSmart(AtaDrive& drive) : attributes(kHealthyDrive), drive_(drive) {
    drive.OnSmart(kReadData, [this](AtaCommand& command) { command.Answer(Data()); });
    drive.OnSmart(kReadThresholds, [this](AtaCommand& command) { command.Answer(Thresholds()); });
    drive.OnSmart(kExecuteOffLine, [this](AtaCommand& command) { ExecuteOffLine(command); });
    drive.OnSmart(kAutomaticOffLine, [this](AtaCommand& command) { automaticOffLine = command.count != 0; });
    drive.OnReadLog(kSelfTestLogAddress, [this](AtaCommand& command) {
        IsSelfTestRunning();
        command.Answer(ata::WithChecksum(selfTestLog));
    });
    drive.OnPowerCycle([this] {
        if (IsSelfTestRunning()) EndTest(kInterrupted);
    });
}

SmartAttribute& AtaSmart::Attribute(uint8_t id) {
    const auto found = std::ranges::find(attributes, id, &SmartAttribute::id);
    return found != attributes.end() ? *found : attributes.emplace_back(SmartAttribute{.id = id});
}

void AtaSmart::LogSelfTest(uint8_t routine, Outcome outcome, uint16_t powerOnHours, uint32_t failingLba) {
    const size_t index = selfTestLog[kNewestDescriptor] % kDescriptorCount;
    const size_t at = 2 + 24 * index;
    ByteWriter(selfTestLog)
        .U8(at, routine)
        .U8(at + 1, static_cast<uint8_t>(outcome << 4))
        .Le16(at + 2, powerOnHours)
        .Le32(at + 5, failingLba)
        .U8(kNewestDescriptor, static_cast<uint8_t>(index + 1));
}

// Nothing runs in the background: a test whose time is up ends when someone looks.
bool AtaSmart::IsSelfTestRunning() {
    const auto lock = drive_.Lock();
    if (running_ && drive_.computer.clock.Ticks() >= running_->start + running_->duration) {
        EndTest(selfTestFailsAt ? kReadFailure : kPassed);
    }
    return running_.has_value();
}

Bytes AtaSmart::Data() {
    Bytes data(ata::kBlockSize);
    ByteWriter writer(data);
    for (size_t i = 0; i < attributes.size(); ++i) {
        const SmartAttribute& attribute = attributes[i];
        const size_t at = EntryOffset(i);
        writer.U8(at, attribute.id)
            .U8(at + 3, attribute.current)
            .U8(at + 4, attribute.worst)
            .Le(at + 5, 6, attribute.raw);
    }
    writer.U8(362, automaticOffLine ? 0x80 : 0).U8(363, ExecutionStatus());
    writer.U8(372, shortTestMinutes).U8(373, extendedTestMinutes);

    data = ata::WithChecksum(data);
    if (wrongChecksum) ++data.back();
    return data;
}

Bytes AtaSmart::Thresholds() const {
    Bytes data(ata::kBlockSize);
    for (size_t i = 0; i < attributes.size(); ++i) {
        ByteWriter(data).U8(EntryOffset(i), attributes[i].id).U8(EntryOffset(i) + 1, attributes[i].threshold);
    }
    return ata::WithChecksum(data);
}

// While a test runs: Fh, and the tenths that remain, from 9 down to 1.
uint8_t AtaSmart::ExecutionStatus() {
    if (!IsSelfTestRunning()) return static_cast<uint8_t>(lastOutcome_ << 4);
    const auto tenthsDone = 10 * (drive_.computer.clock.Ticks() - running_->start) / running_->duration;
    return static_cast<uint8_t>(0xF0 | std::clamp<int64_t>(10 - tenthsDone, 1, 9));
}

void AtaSmart::ExecuteOffLine(AtaCommand& command) {
    const auto routine = static_cast<uint8_t>(command.lbaLow);
    const bool known = routine == kShortTest || routine == kExtendedTest || routine == kAbortTest;
    if (!known || !command.MovesNoData() || drive_.security.locked) return command.Abort();

    if (IsSelfTestRunning()) EndTest(kAbortedByHost);
    if (routine == kAbortTest) return;
    const std::chrono::minutes duration(routine == kShortTest ? shortTestMinutes : extendedTestMinutes);
    running_ = {routine, drive_.computer.clock.Ticks(), duration};
}

void AtaSmart::EndTest(Outcome outcome) {
    const auto hours = static_cast<uint16_t>(Attribute(kPowerOnHours).raw);
    LogSelfTest(running_->routine, outcome, hours, outcome == kReadFailure ? *selfTestFailsAt : 0);
    lastOutcome_ = outcome;
    running_.reset();
}

}  // namespace ostrivan::sim
