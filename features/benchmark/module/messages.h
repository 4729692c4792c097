// The benchmark's requests, replies and events. docs/features/benchmark.md has their JSON.
#pragma once

#include "common/json.h"
#include "features/benchmark/module/records.h"

namespace ostrivan {

enum class PBCommand : uint32_t { kStop = 0, kDiskInfo = 1, kStart = 2, kStopByService = 5, kNone = 6 };

enum class PBResponse : uint32_t {
    kError = 0,
    kDiskInfo = 1,
    kStopAcknowledged = 3,
    kCompleted = 4,
    kProgress = 5,
    kStopped = 7,
    kStarted = 8,
    kServiceStopAcknowledged = 9,
    kRemainingTime = 10,
    kRefused = 11,
    kMeasured = 12,
};

enum class PBError : uint32_t {
    kNoVolume = 0,
    kRunFailed = 1,
    kNoSpace = 2,
    kVolumeNotFound = 3,
    kVolumeUnrecognized = 4,
    kAccessDenied = 5,
};

// The disk and the options of a request.
struct PERF_BENCH_DEV_LIST {
    uint32_t diskIndex = 0;
    std::string serialNo;
    std::string model;
    PERF_BENCH_OPTIONS options;

    // False at the first value of a wrong type, or at a disk index that is not one; what was read until then stays.
    bool ParseJson(const Json::Value& object, DiskUse use);
};

struct PBPresMsg {
    PBCommand cmdType = PBCommand::kNone;
    PERF_BENCH_DEV_LIST devList;

    bool Parse(const std::string& text);
};

struct PERF_BENCH_VOLUME {
    std::string volName;
    uint64_t capacity = 0;
};

struct PERF_BENCH_DISK_INFO {
    uint32_t diskIndex = 0;
    uint32_t volumeCount = 0;
    uint32_t diskCount = 0;
    std::string serialNo;
    std::string model;
    bool isDriveLocked = false;
    bool isAllVolumesLocked = false;
    std::vector<PERF_BENCH_VOLUME> volList;
    PERF_BENCH_OPTIONS options;
    uint32_t interfaceType = 0;

    Json::Value MakeJson() const;
};

// Only the fields that belong to `respType` are written.
struct QuenloFeatMsg {
    PBResponse respType = PBResponse::kRefused;
    uint8_t progress = 0;
    int64_t remainTime = 0;
    PBError errorDesc = PBError::kNoVolume;
    PERF_BENCH_RESULT_VAL result;
    PERF_BENCH_DISK_INFO diskInfo;
    uint8_t diskIndex = 255;

    // Empty after a failure.
    std::string ToStr() const;
};

}  // namespace ostrivan
