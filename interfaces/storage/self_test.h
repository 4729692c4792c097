// A drive's own self-test: start, watch, abort, and read its history. The caller owns the objects and uses each from
// one thread at a time. Every query reads the drive again; outputs are written only on success.
#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/storage/command_object.h"

namespace ostrivan {

// What `SelfTestLogEntry::type` holds.
inline constexpr int32_t kSelfTestShort = 0;
inline constexpr int32_t kSelfTestExtended = 1;
inline constexpr int32_t kSelfTestOther = 2;

// From `GetProgPercentage` of an NVMe drive: it cannot tell just now, so ask again later.
inline constexpr int kSelfTestNotReady = 9;

struct SelfTestLogEntry {
    int32_t type = kSelfTestShort;
    uint8_t status = 0;  // the drive's own result code; 0 is "completed without error"
    int32_t powerOnHours = 0;
    int32_t reserved = 0;  // NVMe drives: the high 32 bits of the power-on hours
    uint64_t failingLba = 0;

    bool operator==(const SelfTestLogEntry&) const = default;
};

struct IKivDevSmartSelfTest : ICommandObject {
    static constexpr const char* kId = "C3C0DB89-D2BC-4747-9E0F-2C3E4355A43F";

    // Starts the short test for 0, otherwise the extended one, and returns as soon as the drive has accepted it.
    virtual int Execute(int32_t extended) = 0;
    virtual int AbortTest() = 0;
    virtual int GetLatestExeStatus(uint8_t* status) = 0;
    virtual int GetProgPercentage(uint8_t* percent) = 0;
    virtual uint8_t GetMaxLogCount() = 0;
    // Appends the history, most recent first.
    virtual int GetLogList(std::vector<SelfTestLogEntry>* list) = 0;
    virtual int GetExpectedTime(int32_t* shortSeconds, int32_t* extendedSeconds) = 0;
    // False also when the drive cannot be asked.
    virtual bool IsTestInProgress() = 0;

protected:
    ~IKivDevSmartSelfTest() = default;
};

// Switches off a SATA drive's automatic off-line data collection.
struct IKivDevSmartDisableOffline : ICommandObject {
    static constexpr const char* kId = "515A5204-CD38-4DF4-BAA6-056E1E58E82C";

    virtual int Execute() = 0;

protected:
    ~IKivDevSmartDisableOffline() = default;
};

}  // namespace ostrivan
