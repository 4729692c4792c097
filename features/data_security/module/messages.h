// The requests and replies of the data-security feature, as docs/features/data_security.md describes them.
#pragma once

#include <cstdint>
#include <string>

#include "common/json.h"
#include "features/data_security/module/reported_values.h"

namespace ostrivan {

// A request's "DS_CMD_TYPE", and the "RESP_TYPE" of its reply.
enum DataSecurityCommand : uint32_t { kGetStatus = 0, kSetEDrive = 1 };

struct DSPresMsg {
    struct DATA_SECURITY_DEV_INFO {
        bool ParseJson(const Json::Value& info, DiskUse use);

        uint8_t diskIndex = 0;
        bool eDriveOn = false;
    };

    bool Parse(const std::string& text);

    uint32_t command = kGetStatus;
    DATA_SECURITY_DEV_INFO disk;
};

// As made, it is the error reply.
struct AckrelFeatMsg {
    enum Outcome : uint32_t { kAchieved = 0, kNotAchieved = 1, kNotRun = 2 };

    struct DATA_SECURITY_RESULT_VAL {
        std::optional<Json::Value> MakeJson() const;

        ReportedValues values;
        Outcome status = kNotRun;
        Outcome setEDrive = kNotRun;
    };

    std::string ToStr() const;

    DataSecurityCommand kind = kGetStatus;
    DATA_SECURITY_RESULT_VAL result;
};

}  // namespace ostrivan
