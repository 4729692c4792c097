// The JSON messages of the compatibility feature; docs/features/compatibility.md shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "interfaces/disk_info/volume_records.h"
#include "interfaces/outside/system_info_record.h"

namespace ostrivan::compatibility {

enum class Command : uint32_t { None = 0, SystemInfo = 1, Export = 2, SimpleDiskList = 3, Acknowledge = 4 };

enum class Reply : uint32_t {
    Error = 0,
    SystemInfo = 1,
    SimpleDiskList = 2,
    Acknowledged = 3,
    Exported = 4,
    ExportFailed = 5,
};

struct SCCommon {
    virtual ~SCCommon() = default;
};

struct SCPresMsg : SCCommon {
    Command command = Command::None;
    std::string filePath;  // UTF-8; only an export has one

    bool Parse(const std::string& text);
};

// The reply carries these records member for member.
using SC_MSG_SYSTEM_INFO = SysInfoRecord;
using VOLUME_INFO = VolumeRecord;
using PARTITION_INFO = DiskPartitionRecord;

struct SATA_PROP {
    uint64_t worldWideName = 0;
    uint32_t multiSector = 0;
    std::string ataStandard;
};

struct NVME_PROP {
    std::string controllerDescription;
};

struct SC_MSG_DISK_INFO {
    std::string serialNumber;
    std::string firmwareVersion;
    std::string model;
    std::string versionText;
    std::string manufacturer;
    bool isSolidState = false;
    uint64_t capacity = 0;
    uint64_t totalSectors = 0;
    uint32_t interfaceType = 0;  // kIntfType..., but never kIntfTypeUsb
    uint32_t physicalDriveNumber = 0;
    bool isSystemDisk = false;
    bool isRemovable = false;
    bool isDynamic = false;
    std::vector<VOLUME_INFO> volumes;
    std::vector<PARTITION_INFO> partitions;
    SATA_PROP sata;
    NVME_PROP nvme;
};

struct SC_MSG_SIMPLE_DISK {
    uint32_t index = 0;
    std::string model;
    std::string serialNumber;
};

struct DelvorFeatMsg : SCCommon {
    explicit DelvorFeatMsg(Reply type) : type(type) {}

    Reply type;
    // Each is written only into the reply that it belongs to.
    SC_MSG_SYSTEM_INFO system;
    std::vector<SC_MSG_DISK_INFO> disks;
    std::vector<SC_MSG_SIMPLE_DISK> simpleDisks;

    // Nothing when the text cannot be made.
    std::optional<std::string> ToStr() const;
};

Json::Value MakeJson(const SC_MSG_SYSTEM_INFO& system);
Json::Value MakeJson(const SC_MSG_DISK_INFO& disk);

}  // namespace ostrivan::compatibility
