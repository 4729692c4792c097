// A disk's partition table, as IOCTL_DISK_GET_DRIVE_LAYOUT_EX reports it.
#pragma once

#include <windows.h>

#include <winioctl.h>

#include <optional>
#include <vector>

#include "platform/devices.h"

namespace ostrivan {

namespace gpt {

inline constexpr GUID kBasicData{0xEBD0A0A2, 0xB9E5, 0x4433, {0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7}};
inline constexpr GUID kEfiSystem{0xC12A7328, 0xF81F, 0x11D2, {0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B}};
inline constexpr GUID kReserved{0xE3C9E316, 0x0B5C, 0x4DB8, {0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE}};
inline constexpr GUID kRecovery{0xDE94BBA4, 0x06D1, 0x4D40, {0xA1, 0x6A, 0xBF, 0xD5, 0x01, 0x79, 0xD6, 0xAC}};
inline constexpr GUID kLdmMetadata{0x5808C8AA, 0x7E8F, 0x42E0, {0x85, 0xD2, 0xE1, 0xE9, 0x04, 0x34, 0xCF, 0xB3}};
inline constexpr GUID kLdmData{0xAF9B60A0, 0x1431, 0x4F62, {0xBC, 0x68, 0x33, 0x11, 0x71, 0x4A, 0x69, 0xAD}};

}  // namespace gpt

struct DriveLayout {
    DWORD style = PARTITION_STYLE_RAW;
    std::vector<PARTITION_INFORMATION_EX> entries;  // in table order, the empty slots of an MBR disk included
};

// Asks again with a larger buffer until the table fits. After a failure the thread's last error says why.
std::optional<DriveLayout> ReadDriveLayout(const platform::Device& disk);

// Whether the entry belongs to the Logical Disk Manager, which makes its disk a dynamic one.
bool IsDynamicPartition(const PARTITION_INFORMATION_EX& entry);

}  // namespace ostrivan
