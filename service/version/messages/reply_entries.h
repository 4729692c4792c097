// What the update server's first and second replies hold. Texts are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/version/update_records.h"

namespace ostrivan {

// A number of a drive's benchmark profile: its name in the reply, and its place in the record that callers get.
struct ProfileValue {
    const char* name;
    int32_t SSDUpdateInfo::*field;
};

// The members of "PB".
inline constexpr auto kRatedPerformance = std::to_array<ProfileValue>({
    {"SR", &SSDUpdateInfo::sr},
    {"SW", &SSDUpdateInfo::sw},
    {"RR", &SSDUpdateInfo::rr},
    {"RW", &SSDUpdateInfo::rw},
});

// The members of "BMPROFILE".
inline constexpr auto kBenchmarkSettings = std::to_array<ProfileValue>({
    {"SRCHUNKSIZE", &SSDUpdateInfo::srChunkSize},
    {"SRQUEUEDEPTH", &SSDUpdateInfo::srQueueDepth},
    {"SRTHREADCOUNT", &SSDUpdateInfo::srThreadCount},
    {"SWCHUNKSIZE", &SSDUpdateInfo::swChunkSize},
    {"SWQUEUEDEPTH", &SSDUpdateInfo::swQueueDepth},
    {"SWTHREADCOUNT", &SSDUpdateInfo::swThreadCount},
    {"RRCHUNKSIZE", &SSDUpdateInfo::rrChunkSize},
    {"RRQUEUEDEPTH", &SSDUpdateInfo::rrQueueDepth},
    {"RRTHREADCOUNT", &SSDUpdateInfo::rrThreadCount},
    {"RWCHUNKSIZE", &SSDUpdateInfo::rwChunkSize},
    {"RWQUEUEDEPTH", &SSDUpdateInfo::rwQueueDepth},
    {"RWTHREADCOUNT", &SSDUpdateInfo::rwThreadCount},
    {"MEASURECOUNT", &SSDUpdateInfo::measureCount},
    {"SANDBOXSIZE", &SSDUpdateInfo::sandboxSize},
});

struct BaseObject {
    // A module, or something else that can be updated.
    struct __BaseFunctionInfo {
        std::string funcName;
        std::string oriName;
        std::string version;
        std::string url;
        std::string hash;
        std::string notice;
        bool onlyBl = false;
        bool balloon = false;
    };

    // A notice for the user.
    struct __BaseNoticeInfo {
        std::string item;
        std::string version;
        std::string language;
        std::string content;
    };

    // A compatibility notice about the computer or about one drive.
    struct __BaseSystemNoticeInfo {
        std::string item;
        std::string check;
        std::string language;
        std::string feedback;
        int32_t level = 0;
    };

    // In the order of the two tables above.
    struct __BasePerformanceInfo {
        std::array<int32_t, kRatedPerformance.size()> rated{};
        std::array<int32_t, kBenchmarkSettings.size()> settings{};
    };

    // The application's installer.
    struct __BaseOstrivanInfo {
        std::string version;
        std::string notice;
        bool balloon = false;
    };
};

using FunctionEntry = BaseObject::__BaseFunctionInfo;
using SystemNotice = BaseObject::__BaseSystemNoticeInfo;

struct ExceptFunctionEntry {
    std::string oriName;
    std::string funcName;
};

struct R2SSDListObject {
    struct __SSDInfo {
        std::string model;
        std::string firmware;
        std::string serialNumber;
        std::string latestFirmware;
        bool makerDrive = false;
        int32_t genuine = 0;
        int32_t warnTemp = 0;  // neither limit is ever negative
        int32_t criticalTemp = 0;
        BaseObject::__BasePerformanceInfo profile;
        // Which parts of the profile and limits the reply had: callers keep their own values for the others.
        bool hasRated = false;
        bool hasSettings = false;
        bool hasTemperatures = false;
        std::vector<FunctionEntry> functions;
        std::vector<SystemNotice> notices;
        std::vector<ExceptFunctionEntry> exceptFunctions;
    };
};

using DriveEntry = R2SSDListObject::__SSDInfo;

}  // namespace ostrivan
