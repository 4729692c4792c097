// The disk driver's requests for a disk's attributes, which the toolchain's headers lack. Send them through `Device`.
#pragma once

#include <windows.h>

#include <winioctl.h>

#include <cstdint>

#include "platform/devices.h"

namespace ostrivan::platform {

inline constexpr uint64_t kDiskOffline = 1;
inline constexpr uint64_t kDiskReadOnly = 2;

// GET_DISK_ATTRIBUTES
struct GetDiskAttributes {
    static constexpr DWORD kControlCode = CTL_CODE(IOCTL_DISK_BASE, 0x3C, METHOD_BUFFERED, FILE_ANY_ACCESS);

    uint32_t version = sizeof(GetDiskAttributes);
    uint32_t reserved1 = 0;
    uint64_t attributes = 0;
};
static_assert(sizeof(GetDiskAttributes) == 16);

// SET_DISK_ATTRIBUTES
struct SetDiskAttributes {
    static constexpr DWORD kControlCode =
        CTL_CODE(IOCTL_DISK_BASE, 0x3D, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

    uint32_t version = sizeof(SetDiskAttributes);
    uint8_t persist = 0;
    uint8_t reserved1[3] = {};
    uint64_t attributes = 0;
    uint64_t attributesMask = 0;
    uint32_t reserved2[4] = {};
};
static_assert(sizeof(SetDiskAttributes) == 40);

}  // namespace ostrivan::platform
