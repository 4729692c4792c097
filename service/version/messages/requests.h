// The four requests to the update server. MakeJsonString gives the text to send, or an empty one after a failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "interfaces/version/update_records.h"

namespace ostrivan {

struct T1OstObject {
    std::string version;
    std::string language;
};

// The first request: the service's version and the user's language.
struct T1 {
    T1OstObject data;

    std::string MakeJsonString() const;
};

struct T2SystemObject {
    std::string osName;
    std::string osVersion;
    std::string osArchitecture;
    std::string language;
    std::string serviceVersion;
    std::string chipset;
    std::string dram;
    int32_t pcType = 0;

    Json::Value MakeJson() const;
};

struct T2SSDObject {
    uint32_t capacity = 0;  // decimal gigabytes
    std::string model;
    std::string serialNumber;
    std::string firmware;
    std::string vendorId;
    std::string deviceId;
    std::string revision;
    std::string driverText1;
    std::string driverText2;
    std::string rb;
    uint32_t interfaceType = 0;
    std::string bbfw;   // the bridge's firmware
    std::string sarea;  // the shadow area's version

    std::string Driver() const { return driverText1 + " " + driverText2; }
    Json::Value MakeJson() const;
};

// The second request: the computer and its drives.
struct T2 {
    T2SystemObject system;
    std::vector<T2SSDObject> drives;

    std::string MakeJsonString() const;
};

struct T3ResultObject {
    std::string serialNumber;
    std::string moduleName;
    std::string targetVersion;
    std::string firmwareVersion;
    int32_t result = 0;
};

// The report of one update's result.
struct T3 {
    T3ResultObject result;
    std::string serviceVersion;

    std::string MakeJsonString() const;
};

// The query for the address and digest of an update.
struct U1 {
    std::vector<UpdateRequestInfo> requests;

    std::string MakeJsonString() const;
};

}  // namespace ostrivan
