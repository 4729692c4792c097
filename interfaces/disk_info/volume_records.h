// The volumes and partitions of one disk, as the last full update of the disk-information manager found them.
#pragma once

#include <cstdint>
#include <string>

namespace ostrivan {

// How far a volume could be examined.
enum class VolumeScanStatus : uint32_t {
    NotScanned = 0,
    SizeKnown = 1,
    UnreadableBasicData = 2,  // InfoRejected, on a GPT basic-data partition
    SizeQueryFailed = 3,
    InfoQueryFailed = 4,
    InfoRejected = 5,  // the volume-information query failed with ERROR_INVALID_PARAMETER
};

// BitLocker's "ProtectionStatus".
enum class EncryptionStatus : uint32_t {
    Off = 0,  // also when it could not be read
    On = 1,
    Unknown = 2,  // what a locked volume reports
};

struct VolumeRecord {
    std::wstring driveLetter;  // the letter alone: "D"
    std::wstring label;        // "Local Disk" for a volume without one
    std::wstring fileSystem;
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
    // A volume of a dynamic disk has an extent in place of a partition number.
    uint64_t extentLength = 0;
    uint64_t startingOffset = 0;
    uint32_t partitionNumber = 0;
    uint32_t driveType = 0;  // DRIVE_REMOVABLE, DRIVE_FIXED, ...
    VolumeScanStatus scanStatus = VolumeScanStatus::NotScanned;
    EncryptionStatus encryptionStatus = EncryptionStatus::Off;

    bool IsLocked() const { return encryptionStatus == EncryptionStatus::Unknown; }
};

// Not to be confused with the over-provisioning analysis, whose records also describe the gaps between partitions.
struct DiskPartitionRecord {
    uint32_t partitionNumber = 0;
    uint32_t partitionStyle = 0;  // PARTITION_STYLE_MBR, _GPT or _RAW
    uint8_t bootIndicator = 0;    // 1 for a bootable MBR partition
    std::wstring typeText;        // "Primary Partition", "MS Recovery Partition", ...
    uint64_t partitionLength = 0;
    uint64_t startingOffset = 0;
};

}  // namespace ostrivan
