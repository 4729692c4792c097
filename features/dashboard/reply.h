// A dashboard reply and the records in it. Its kind alone decides which records are written; an empty list is null.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "features/dashboard/request.h"
#include "interfaces/disk_info/disk_records.h"

namespace ostrivan {

enum class HomeReply : uint32_t {
    kError = 0,
    kBasicInfo = 1,
    kMonitorStopped = 2,
    kBenchmarkResult = 6,
    kSmartInfo = 7,
    kRefused = 8,
    kHealthTemperature = 9,
    kLiveTemperature = 10,
    kLivePerformance = 11,
    kPanel = 12,
    kMonitorToggled = 13,
    kTempHistoryRange = 14,
    kTempHistory = 15,
    kPerfHistoryRange = 16,
    kPerfHistory = 17,
};

enum class HomeError : uint32_t { kNone = 0, kNoBenchmarkResult = 7 };

enum class HealthStatus : int32_t { kGood = 0, kWarning = 1, kBad = 2, kUnknown = 3 };

struct BASIC_DEVICE_INFO_LIST {
    std::string model;
    uint8_t disk = UINT8_MAX;
    uint32_t physicalNumber = 0;
    bool isSsd = false;
    bool isUsb = false;
    bool isCandidate = false;
    bool isNvmeCandidate = false;
    bool isOem = false;
    bool isPortable = false;
    uint8_t portableMode = UINT8_MAX;
    bool fingerprintAvailable = false;
    bool fingerprintSupported = false;
    std::string masterUserName;
    int32_t interfaceType = 0;
    uint64_t totalSpace = 0;
    uint64_t usedSpace = 0;
    uint64_t freeSpace = 0;
    uint32_t volumeCount = 0;
    double tebibytesWritten = 0;
    HealthStatus health = HealthStatus::kUnknown;
    uint16_t temperature = UINT16_MAX;

    Json::Value MakeJson() const;
};

struct PB_RESULT_LIST {
    std::string recordTime;
    double seqRead = 0;
    double seqWrite = 0;
    double randRead = 0;
    double randWrite = 0;
    uint64_t testRange = 0;
    uint64_t measurementCount = 0;
    std::string volumeName;
    uint64_t capacity = 0;

    Json::Value MakeJson() const;
};

struct SMART_DEVICE_INFO_LIST {
    uint8_t rowCount = 0;
    uint8_t columnCount = 0;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;

    Json::Value MakeJson() const;
};

struct LIVE_TEMP_DATA {
    struct Point {
        std::string time;
        uint16_t temperature;

        Json::Value MakeJson() const;
    };

    std::vector<Point> points;
    TemperatureThresholds limits;

    Json::Value MakeJson() const;
};

struct LIVE_PERF_DATA {
    struct Record {
        uint32_t counter;
        double value;

        Json::Value MakeJson() const;
    };

    struct Entry {
        std::string time;
        std::vector<Record> records;

        Json::Value MakeJson() const;
    };

    std::vector<Entry> entries;

    Json::Value MakeJson() const;
};

struct HISTORY_RANGE_DATA {
    std::string from;
    std::string to;

    Json::Value MakeJson() const;
};

// One bucket of a history. The numbers are 64 bits wide because a drive moves more than 2^31 bytes a second.
struct HistoryItem {
    std::string time;
    int64_t min;
    int64_t max;
    int64_t avg;
    int64_t stdHigh;
    int64_t stdLow;

    Json::Value MakeJson() const;
};

struct TempStatHistory {
    TemperatureThresholds limits;
    std::vector<HistoryItem> items;

    Json::Value MakeJson() const;
};

struct PerfStatHistory {
    int32_t type = 0;
    std::vector<HistoryItem> items;

    Json::Value MakeJson() const;
};

struct PanelData {
    uint32_t result = 0;
    uint32_t secondsSinceBenchmark = 0;
    uint64_t secondsSinceDiagnosis = 0;
    uint32_t overProvisioningPercent = 0;  // above 100: unknown
    uint32_t optimization = 0;

    Json::Value MakeJson() const;
};

class PalluxFeatMsg final : public HOMECommon {
public:
    explicit PalluxFeatMsg(HomeReply kind, uint8_t disk = UINT8_MAX) : kind(kind), disk(disk) {}

    // Empty, after a log line, when the text cannot be built.
    void ToStr(std::string& out) const;
    std::string GetText() const;

    HomeReply kind;
    uint8_t disk;
    HomeError error = HomeError::kNone;
    std::vector<BASIC_DEVICE_INFO_LIST> disks;
    PB_RESULT_LIST benchmark;
    SMART_DEVICE_INFO_LIST smart;
    LIVE_TEMP_DATA liveTemperature;
    LIVE_PERF_DATA livePerformance;
    HISTORY_RANGE_DATA range;
    TempStatHistory tempHistory;
    PerfStatHistory perfHistory;
    PanelData panel;

private:
    Json::Value MakeJson() const;
};

}  // namespace ostrivan
