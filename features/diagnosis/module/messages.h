// The diagnosis's requests, replies and events. docs/features/diagnosis.md has their JSON.
#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "interfaces/diagnosis/diagnosis_manager.h"

namespace ostrivan {

enum class DISCommand : uint32_t {
    kDiskInfo = 0,
    kStartReadScan = 1,
    kRecoverReadScan = 2,
    kPause = 3,
    kResumeReadScan = 4,
    kStartIntegrityCheck = 5,
    kRecoverIntegrityCheck = 6,
    kStartExtendedSelfTest = 7,
    kStartShortSelfTest = 8,
    kStop = 9,
    kNone = 10,
};

enum class DISResponse : uint32_t {
    kDiskInfo = 0,
    kReadScanEnded = 1,
    kReadScanRecovery = 2,
    kIntegrityCheckEnded = 3,
    kIntegrityCheckRecovery = 4,
    kSelfTestEnded = 5,
    kProgress = 6,
    kResult = 7,
    kStarted = 8,
    kAcknowledged = 9,
    kRefused = 10,
};

enum class DISOutcome : uint32_t { kGood = 0, kFailed = 1, kErrorsFound = 2, kStopped = 3, kPaused = 4, kNone = 5 };
enum class RunKind : uint32_t { kReadScan = 0, kIntegrityCheck = 1, kShortTest = 2, kExtendedTest = 3, kNone = 4 };
enum class BlockOutcome : uint32_t { kGood = 0, kError = 1, kWritten = 4, kNone = 5 };
enum class DriverSupport : uint32_t { kSupported = 0, kDriverTooOld = 1, kUndecided = 2 };

inline constexpr uint32_t kNoDisk = 255;

struct DISPresMsg {
    DISCommand command = DISCommand::kNone;
    uint32_t disk = kNoDisk;

    bool Parse(const std::string& text);
};

// One segment or unit, or one error in it. The user interface is never told the LBA.
struct DIS_RESULT {
    int32_t block = 0;
    BlockOutcome outcome = BlockOutcome::kNone;

    static BlockOutcome OutcomeOf(DIS_State state);
    static std::vector<DIS_RESULT> ListOf(const std::vector<DIS_ExecResult>& errors);
    Json::Value MakeJson() const;
};

struct DIS_SELF_TEST_LOG {
    uint32_t option = 0;
    uint8_t status = 0;
    uint64_t powerOnHours = 0;
    uint64_t failingLba = 0;

    static std::vector<DIS_SELF_TEST_LOG> ListOf(const std::vector<SelfTestLogEntry>& entries);
    Json::Value MakeJson() const;
};

struct DIS_DISK_INFO {
    std::string model;
    uint32_t disk = kNoDisk;
    uint32_t interfaceType = 0;
    DriverSupport driverSupport = DriverSupport::kUndecided;
    bool isLocked = false;
    bool areAllVolumesLocked = false;
    bool hasNtfsVolume = false;
    bool hasEnoughSpace = false;
    bool readScanExecuted = false;
    bool integrityCheckExecuted = false;
    uint64_t capacity = 0;
    int32_t shortTestSeconds = 0;
    int32_t extendedTestSeconds = 0;
    std::vector<DIS_RESULT> readScanErrors;
    std::vector<DIS_RESULT> integrityCheckErrors;
    std::vector<DIS_SELF_TEST_LOG> selfTestLog;

    Json::Value MakeJson() const;
};

// The first four fields are always written; of the others, the one that belongs to `kind`.
struct YelvanFeatMsg {
    DISResponse kind = DISResponse::kRefused;
    DISOutcome outcome = DISOutcome::kNone;
    RunKind runKind = RunKind::kNone;
    uint32_t disk = kNoDisk;
    uint8_t progress = 0;
    DIS_RESULT result;
    std::vector<DIS_RESULT> errors;
    std::vector<DIS_SELF_TEST_LOG> selfTestLog;
    DIS_DISK_INFO diskInfo;

    // Empty after a failure.
    std::string ToStr() const;
};

}  // namespace ostrivan
