// The plain records that carry update data between the version manager and its callers. The caller owns each.
// Narrow texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrivan {

// The one item of an update query.
struct UpdateRequestInfo {
    std::string serviceVersion;
    std::string funcName;  // a module's name, or one of the names below
    std::string oriName;
    std::string model;
    std::string firmwareVersion;
    std::string currentVersion;
    std::string latestVersion;
    std::string serialNumber;
};

// Function names that stand for something other than a module.
inline constexpr char kInstallerFunction[] = "INSTALLER";
inline constexpr char kFirmwareFunction[] = "FWUP";
inline constexpr char kCachingFunction[] = "TARVO";

// The server's answer to an update query.
struct UpdateResponseInfo {
    int32_t avail = 0;  // 1 and 2 are refusals
    std::string funcName;
    std::string oriName;
    std::string url;
    std::string hash;     // Base64
    std::string keyText;  // Base64 of the key of a firmware package: never log or store it
    std::string currentVersion;
    std::string latestVersion;
    std::string serialNumber;
};

// One function that the second reply offers.
struct FunctionUpdateInfo {
    bool onlyBl = false;           // to be installed at once, without asking the user
    bool updateAvailable = false;  // the installed module is older
    bool balloon = false;          // only ever set for a drive's functions
    std::string version;
    std::string localVersion;  // empty when no such module is installed
    std::string oriName;
    std::string funcName;
    std::wstring url;
    std::wstring notice;
};

// What the second reply says about one drive.
struct SSDUpdateInfo {
    int32_t genuine = 0;
    bool makerDrive = false;

    // The rated sequential and random read and write performance, and how the benchmark is to measure it.
    int32_t sr = 0, sw = 0, rr = 0, rw = 0;
    int32_t srChunkSize = 0, srQueueDepth = 0, srThreadCount = 0;
    int32_t swChunkSize = 0, swQueueDepth = 0, swThreadCount = 0;
    int32_t rrChunkSize = 0, rrQueueDepth = 0, rrThreadCount = 0;
    int32_t rwChunkSize = 0, rwQueueDepth = 0, rwThreadCount = 0;
    int32_t measureCount = 0, sandboxSize = 0;

    int32_t warnTemp = 0, criticalTemp = 0;
    std::string reservedText;  // no reply fills it
    std::string latestFirmware;
    std::vector<FunctionUpdateInfo> functions;
    std::vector<FunctionUpdateInfo> exceptFunctions;  // only funcName and oriName
};

// UpdateResultInfo::kind
inline constexpr int32_t kUpdateOfNewModule = 1;
inline constexpr int32_t kUpdateOfInstalledModule = 2;
inline constexpr int32_t kUpdateOfFirmware = 3;
inline constexpr int32_t kUpdateOfApplication = 4;
inline constexpr int32_t kUpdateOfCaching = 5;

// The outcome of one update, reported to the server as kind * 100 + code.
struct UpdateResultInfo {
    std::wstring serialNumber;
    std::wstring firmwareVersion;
    std::wstring targetVersion;
    std::wstring moduleName;
    int32_t kind = 0;
    int8_t code = 0;  // signed: 255 counts as -1
};

}  // namespace ostrivan
