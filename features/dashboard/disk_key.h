#pragma once

#include <string>

#include "interfaces/disk_info/disk_records.h"

namespace ostrivan {

// What names a drive in everything that outlasts a scan. Its disk index may belong to another drive after the next one.
struct DiskKey {
    std::string modelName;
    std::string serialNumber;

    // Empty without a record.
    static DiskKey Of(const IDIComm* info) {
        return info ? DiskKey{info->GetModelName(), info->GetSerialNumber()} : DiskKey{};
    }

    bool operator==(const DiskKey& other) const { return Joined() == other.Joined(); }
    bool operator<(const DiskKey& other) const { return Joined() < other.Joined(); }

private:
    std::string Joined() const { return modelName + "_" + serialNumber; }
};

}  // namespace ostrivan
