// What the other features have left behind for a drive: its last benchmark, its last diagnosis and its reserve.
#include <algorithm>

#include "common/factory.h"
#include "common/files.h"
#include "common/history_files.h"
#include "common/json.h"
#include "common/pattern.h"
#include "common/sizes.h"
#include "features/dashboard/pallux.h"
#include "features/dashboard/wording.h"
#include "interfaces/over_provisioning/over_provisioning.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

struct XPallux {
    // The seconds since a local time such as "2024-05-01 13:45:07"; 0 for any other text and for a time still to come.
    static uint32_t _countDateFromToday(const std::string& recordTime) {
        constexpr size_t kSeparatorAt = 10;
        if (!MatchesWhole(R"(\d{4}-\d{2}-\d{2}\s\d{2}:\d{2}:\d{2})", recordTime)) {
            LOG_ERROR(L"Time's format is not matched.");
            return 0;
        }
        const TimePoint now = CurrentTime();
        const TimePoint then = ParseLocalTime(recordTime, recordTime[kSeparatorAt]).value_or(now);
        if (then > now) {
            LOG_ERROR(L"Record date is future than now");
            return 0;
        }
        return static_cast<uint32_t>(duration_cast<std::chrono::seconds>(now - then).count());
    }
};

// The "LATEST_DATA" of each of the drive's entries. A later one overrides an earlier one.
std::vector<Json::Value> RunsOf(const Json::Value& benchmarkLog, const IDIComm& drive) {
    std::vector<Json::Value> runs;
    for (const Json::Value& entry : benchmarkLog["LOG_INFO"]) {
        if (entry["MODEL_NAME"].asString() == drive.GetModelName() &&
            entry["SERIAL_NO"].asString() == drive.GetSerialNumber()) {
            runs.push_back(entry["LATEST_DATA"]);
        }
    }
    return runs;
}

// A run that does not name its settings is taken to have had the usual ones.
void ReadRun(const Json::Value& run, bool isSolidState, PB_RESULT_LIST& result) {
    constexpr uint64_t kSolidStateRange = kGiB;
    constexpr uint64_t kHardDiskRange = 50 * kMiB;
    constexpr uint64_t kMeasurementCount = 5;

    result.seqRead = run["SEQ_READ"].asDouble();
    result.seqWrite = run["SEQ_WRITE"].asDouble();
    result.randRead = run["RAND_READ"].asDouble();
    result.randWrite = run["RAND_WRITE"].asDouble();
    result.recordTime = run["RECORD_TIME"].asString();
    result.volumeName = run["VOL_NAME"].isString() ? run["VOL_NAME"].asString() : "Unknown";
    result.testRange = isSolidState ? kSolidStateRange : kHardDiskRange;
    result.measurementCount = kMeasurementCount;
    GetUInt64FromJson(run["TEST_RANGE"], &result.testRange);
    GetUInt64FromJson(run["MEASUREMENT_COUNT"], &result.measurementCount);
    GetUInt64FromJson(run["CAPACITY"], &result.capacity);
}

uint32_t UnallocatedPercent(IIstrel& analysed) {
    const int64_t diskSize = analysed.GetDiskSize();
    if (diskSize <= 0) return 0;
    double unallocated = 0;
    for (const PartitionRecord& partition : *analysed.GetPartitionList()) {
        if (partition.IsFreeRegion()) unallocated += static_cast<double>(partition.length);
    }
    return static_cast<uint32_t>(static_cast<float>(unallocated * 100 / static_cast<double>(diskSize)) + 0.5);
}

}  // namespace

std::string Pallux::_GetPerformanceBenchmarkResult(uint8_t disk) {
    PalluxFeatMsg reply(HomeReply::kBenchmarkResult, disk);
    const auto fill = [&] {
        std::string text;
        if (!_ReadPerfBenchLogFile(text)) return false;
        if (!Disks()) {
            LOG_ERROR(L"Internal object is not initialized");
            return false;
        }
        const auto drive = NewDiskRecord(disk);
        if (!drive) LOG_ERROR(L"Failed to get disk object [" << disk << L"]");
        if (!drive || text.empty()) return true;

        const auto log = ParseJson(text);
        if (!log) {
            LOG_ERROR(L"Failed to Parse Performance Benchmark Log to Json");
            return false;
        }
        for (const Json::Value& run : RunsOf(*log, *drive)) ReadRun(run, drive->IsSolidState(), reply.benchmark);
        return true;
    };
    if (!Guard(LOG_SITE, false, fill, kStdException)) {
        reply.kind = HomeReply::kError;
        reply.error = HomeError::kNoBenchmarkResult;
    }
    return reply.GetText();
}

// True, with no text, when there is no log yet.
bool Pallux::_ReadPerfBenchLogFile(std::string& text) {
    const auto read = [&] {
        const Handle file = OpenFileForMode(BenchmarkLogPath(), kReadExisting);
        if (!file && GetLastError() == ERROR_FILE_NOT_FOUND) return true;
        if (!file) {
            LOG_ERROR(L"Fail to read existing PB Log file with error code [" << GetLastError() << L"]");
            return false;
        }
        if (!FileSize(file.get())) {
            LOG_ERROR(L"Fail to read PB Log file size with error code [" << GetLastError() << L"]");
            return false;
        }
        const auto content = ReadWholeFile(file.get());
        if (!content) {
            LOG_ERROR(L"ReadFile fail");
            return false;
        }
        text.assign(content->begin(), content->end());
        return true;
    };
    return Guard(LOG_SITE, false, read, kStdException);
}

std::string Pallux::_PannelData(uint8_t disk, uint32_t mode) {
    PalluxFeatMsg reply(HomeReply::kPanel, disk);
    PanelData& panel = reply.panel;
    GetLastRunTimestamp_PB(disk, panel.secondsSinceBenchmark);
    if (!GetLastRunTimestamp_DIS(disk, panel.secondsSinceDiagnosis)) LOG_ERROR(L"Failed to get timestamp for DIS");
    if (!_GetOPPercent(disk, panel.overProvisioningPercent)) panel.overProvisioningPercent = UINT32_MAX;
    panel.optimization = mode;
    return reply.GetText();
}

// Leaves `seconds` alone when no run is on record.
bool Pallux::GetLastRunTimestamp_PB(uint8_t disk, uint32_t& seconds) {
    const auto find = [&] {
        std::string text;
        if (!_ReadPerfBenchLogFile(text)) return true;
        if (!Disks()) return false;
        const auto drive = NewDiskRecord(disk);
        const auto log = ParseJson(text);
        if (!drive || !log) return true;
        for (const Json::Value& run : RunsOf(*log, *drive)) {
            seconds = XPallux::_countDateFromToday(run["RECORD_TIME"].asString());
        }
        return true;
    };
    return Guard(LOG_SITE, false, find, kUnexpectedJsonWhat);
}

// Leaves `seconds` alone when no run is on record. Here the drive's first entry counts.
bool Pallux::GetLastRunTimestamp_DIS(uint8_t disk, uint64_t& seconds) {
    const auto find = [&] {
        const auto text = ReadTextFile(DiagnosisHistoryPath());
        if (!text) return true;
        const auto history = ParseJson(*text);
        if (!history) {
            LOG_ERROR(L"Failed to parse");
            return false;
        }
        if (!Disks()) {
            LOG_ERROR(L"Required obj is not ready");
            return false;
        }
        const auto drive = NewDiskRecord(disk);
        if (!drive) return true;
        for (const Json::Value& entry : (*history)["DIS_HISTORY"]) {
            if (entry["MN"] != drive->GetModelName() || entry["SN"] != drive->GetSerialNumber()) continue;
            const uint64_t now = platform::Clock().Seconds();
            seconds = now - std::min(entry["Timestamp"].asUInt64(), now);
            break;
        }
        return true;
    };
    return Guard(LOG_SITE, false, find, kUnexpectedJsonWhat);
}

bool Pallux::_GetOPPercent(uint8_t disk, uint32_t& percent) {
    const Library library(kIstrelLibrary);
    const Owned<IIstrel> manager = CreateFrom<decltype(GetNewIstrel)>(library, kCreateIstrelExport);
    if (!manager) return false;

    const auto drive = NewDiskRecord(disk);
    if (!drive || manager->AnalyzeVolume(drive->GetPhysicalDriveNumber(), /*queryShrinkLimits=*/false) != kSuccess) {
        return false;
    }
    percent = UnallocatedPercent(*manager);
    return true;
}

}  // namespace ostrivan
