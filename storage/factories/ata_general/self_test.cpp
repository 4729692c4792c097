#include "storage/factories/ata_general/self_test.h"

#include <algorithm>
#include <optional>

#include "storage/commands/ata/smart_log.h"

namespace ostrivan {
namespace {

// In the SMART data. The status byte holds the state in its high nibble and the tenths still to do in its low one.
constexpr size_t kExecutionStatus = 363;
constexpr size_t kShortTestMinutes = 372;
constexpr size_t kExtendedTestMinutes = 373;
constexpr int kStateInProgress = 0x0F;
constexpr int32_t kSecondsPerMinute = 60;

// The self-test log is a ring of descriptors.
constexpr size_t kDescriptorCount = 21;
constexpr size_t kDescriptorSize = 24;
constexpr size_t kFirstDescriptor = 2;
constexpr size_t kNewestDescriptorNumber = 508;  // counts from 1; 0 for an empty log

int32_t TypeOfRoutine(uint8_t routine) {
    switch (routine) {
        case ata::kShortTest: return kSelfTestShort;
        case ata::kExtendedTest: return kSelfTestExtended;
        default: return kSelfTestOther;
    }
}

// Nothing for an unused descriptor, or for a test of another kind that passed.
std::optional<SelfTestLogEntry> ParseDescriptor(ByteView descriptor) {
    const int32_t type = TypeOfRoutine(descriptor.U8(0));
    const uint8_t executionStatus = descriptor.U8(1);
    if (type == kSelfTestOther && executionStatus == 0) return std::nullopt;

    return SelfTestLogEntry{.type = type,
                            .status = static_cast<uint8_t>(executionStatus >> 4),
                            .powerOnHours = descriptor.Le16(2),
                            .failingLba = descriptor.Le32(5)};
}

}  // namespace

int KivATADevSmartExeOffLine::Execute(int32_t extended) {
    return GuardAtaCommand(LOG_SITE, [&] { ATASmartExeOffLineDevice(Xfer())._DoSmartExeOffLine(extended == 0); });
}

int KivATADevSmartExeOffLine::AbortTest() {
    return GuardAtaCommand(LOG_SITE, [&] { ATASmartExeOffLineDevice(Xfer())._DoAbortExeOffLine(); });
}

int KivATADevSmartExeOffLine::GetLatestExeStatus(uint8_t* status) {
    return GuardAtaCommand(LOG_SITE, [&] {
        const auto entries = _ParseLog();
        if (entries.empty()) return kFailure;
        *status = entries.front().status;
        return kSuccess;
    });
}

int KivATADevSmartExeOffLine::GetProgPercentage(uint8_t* percent) {
    return GuardAtaCommand(LOG_SITE, [&] {
        const int tenthsLeft = ReadSmartData()[kExecutionStatus] & 0x0F;
        *percent = static_cast<uint8_t>(100 - 10 * tenthsLeft);
    });
}

uint8_t KivATADevSmartExeOffLine::GetMaxLogCount() {
    return kDescriptorCount;
}

int KivATADevSmartExeOffLine::GetLogList(std::vector<SelfTestLogEntry>* list) {
    return GuardAtaCommand(LOG_SITE, [&] {
        const auto entries = _ParseLog();
        list->insert(list->end(), entries.begin(), entries.end());
    });
}

int KivATADevSmartExeOffLine::GetExpectedTime(int32_t* shortSeconds, int32_t* extendedSeconds) {
    return GuardAtaCommand(LOG_SITE, [&] {
        const SmartSector data = ReadSmartData();
        *shortSeconds = data[kShortTestMinutes] * kSecondsPerMinute;
        *extendedSeconds = data[kExtendedTestMinutes] * kSecondsPerMinute;
    });
}

bool KivATADevSmartExeOffLine::IsTestInProgress() {
    bool inProgress = false;
    GuardAtaCommand(LOG_SITE, [&] { inProgress = ReadSmartData()[kExecutionStatus] >> 4 == kStateInProgress; });
    return inProgress;
}

SmartSector KivATADevSmartExeOffLine::ReadSmartData() {
    SmartSector data;
    SmartSector thresholds;
    ATASmartDevice(*dataXfer_).GetSmartAttrAndThres(data, thresholds);
    return data;
}

std::vector<SelfTestLogEntry> KivATADevSmartExeOffLine::_ParseLog() {
    Bytes sector(ata::kSectorSize);
    ATASmartReadLogSector(*logXfer_).DoSmartReadLogSector(sector, ata::kLogSelfTest);
    const ByteView log(sector);

    const size_t newestNumber = std::min<size_t>(log.U8(kNewestDescriptorNumber), kDescriptorCount);
    if (newestNumber == 0) {
        LOG_INFO(L"Log info is empty");
        return {};
    }

    std::vector<SelfTestLogEntry> entries;
    for (size_t age = 0; age < kDescriptorCount; ++age) {
        const size_t index = (newestNumber - 1 + kDescriptorCount - age) % kDescriptorCount;
        if (const auto entry = ParseDescriptor(log.Sub(kFirstDescriptor + index * kDescriptorSize, kDescriptorSize))) {
            entries.push_back(*entry);
        }
    }
    return entries;
}

int KivDevSmartDisableOffLineAta::Execute() {
    return GuardAtaCommand(LOG_SITE, [&] { ATASmartDisableOffLine(Xfer())._DoSmartDisableOffLine(); });
}

}  // namespace ostrivan
