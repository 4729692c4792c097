// The requests and replies of the performance-optimization feature (docs/features/optimization.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

namespace ostrivan::optimization {

inline constexpr uint8_t kNoDisk = 255;

enum class Command : uint32_t {
    kRun = 1,
    kStatus = 3,
    kTrimOn = 5,
    kTrimOff = 6,
    kCachingStatus = 7,
    kCachingOn = 8,
    kCachingOff = 9,
    kCachingOffForUpdate = 11,
    kLowPowerOn = 12,
    kLowPowerOff = 13,
    kModeInfo = 14,
    kSetMode = 15,
    kModeToDashboard = 16,
};

enum class ReplyKind : uint32_t {
    kError = 0,
    kRunFinished = 1,
    kProgress = 2,
    kStatus = 3,
    kTrimOn = 4,
    kTrimOff = 5,
    kCachingSwitched = 6,
    kCachingStatus = 7,
    kLowPowerOn = 8,
    kLowPowerOff = 9,
    kModeInfo = 11,
    kModeSet = 12,
};

enum class Error : uint32_t {
    kNone = 0,
    kUnspecified = 1,  // also in the replies that have no result of their own
    kFailed = 2,
    kNoNtfsVolume = 4,
    kDynamicDisk = 5,
    kNoVolume = 6,
    kLocked = 7,
    kNotIdentified = 8,  // for a low-power command: no such disk
    kSomeVolumesFailed = 10,
    kNoTrimSupport = 11,
    kNoDiskInfo = 12,
};

enum class LowPowerStatus : uint32_t { kUnknown = 0, kOn = 8, kOff = 9, kFixed = 10 };

enum class CachingValue : int32_t {
    kError = 0,
    kServiceStopped = 1,
    kOff = 2,
    kOffForUpdate = 3,
    kOn = 4,
    kNoLibrary = 5,
    kDriveMissing = 6,
    kDriveInError = 7,
    kEnableFailed = 8,
    kNoDiskInfo = 10,
    kOnWithServiceStopped = 11,
};

enum class Mode : uint32_t { kFullPerformance = 1, kStandard = 2, kEndurance = 3, kCustom = 4, kUnavailable = 5 };

// The state of one of the settings that make up a mode. From 4 on, each setting has values of its own.
enum class Attribute : uint32_t {
    kUnknown = 0,
    kUnavailable = 1,
    kOff = 2,
    kOn = 3,

    kFullPowerFixed = 4,
    kFullPowerSwitchedOff = 5,
    kFullPowerSwitchedOn = 6,

    kCachingOnAnotherDrive = 5,
    kCachingSwitchedOn = 6,
    kCachingSwitchedOff = 7,

    kNoRoomForReserve = 4,
};

enum class DeviceType : uint32_t { kPlain = 0, kLowPower = 1, kCaching = 2 };

enum class Switch : uint32_t { kLeave = 0, kOn = 1, kOff = 2 };

struct Switches {
    Switch fullPower = Switch::kLeave;
    Switch trim = Switch::kLeave;
    Switch caching = Switch::kLeave;
    Switch overProvisioning = Switch::kLeave;
};

struct POCommon {
    static constexpr const wchar_t* kLogTag = L"POC";
};

struct POPresMsg : POCommon {
    Mode mode{};
    Switches custom;  // only with Mode::kCustom, like the next
    bool forceCachingOff = false;
    uint8_t diskIndex = kNoDisk;
    Command command{};

    bool Parse(const std::string& text);
};

struct RudmereFeatMsg : POCommon {
    struct TARVO_INFO {
        CachingValue value = CachingValue::kError;
        uint32_t index = 0;
        std::string serial;
        std::string description;
        uint32_t errorCode = 0;

        Json::Value MakeJson() const;
    };

    struct POMODE_INFO {
        Mode mode{};
        DeviceType deviceType = DeviceType::kPlain;
        Attribute fullPower{};
        Error fullPowerFailure{};
        Attribute caching{};
        TARVO_INFO cachingStatus;
        Attribute trim{};
        Error trimFailure{};
        Attribute overProvisioning{};
        int32_t overProvisioningResult = 0;

        Json::Value MakeJson() const;
    };

    // The kind decides which of the others are written.
    ReplyKind kind = ReplyKind::kError;
    Error error = Error::kUnspecified;
    uint8_t progress = 0;
    uint8_t diskIndex = kNoDisk;
    std::string lastRunDate;
    std::vector<std::wstring> nonNtfsVolumes;
    TARVO_INFO caching;
    bool trimEnabled = false;
    bool lowPowerSupported = false;
    LowPowerStatus lowPowerStatus = LowPowerStatus::kUnknown;
    POMODE_INFO mode;
    bool driveLocked = false;
    bool anyVolumeLocked = false;
    bool allVolumesLocked = false;

    // Empty after an error.
    std::string ToStr() const;
};

using TARVO_INFO = RudmereFeatMsg::TARVO_INFO;
using POMODE_INFO = RudmereFeatMsg::POMODE_INFO;

// For the service, which passes it to the dashboard as a request for the disk's panel.
std::string ModeMessageForDashboard(uint8_t diskIndex, Mode mode);

}  // namespace ostrivan::optimization
