// A device index names one drive; a scan hands out a list of them.
//
// The caller of the scan owns the list and ends it with Release. The list owns its indexes, and they own their texts.
// Neither changes after the scan, so any number of threads may read them.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"
#include "interfaces/result.h"

namespace ostrivan {

enum class KivDevType : std::int32_t {
    Unknown = 0,
    Ata = 1,       // answers IDENTIFY DEVICE on an ATA, SATA or RAID adapter
    NVMe = 2,      // one namespace of an NVMe controller
    Scsi = 3,      // answers only SCSI commands
    Usb = 4,       // behind a USB bridge
    Portable = 5,  // our portable drive behind its SCSI-to-NVMe bridge
};

inline constexpr std::int32_t kNoPhyDriveNum = 255;
inline constexpr int kIndexOutOfRange = 4;

struct IKivDevIndex {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual KivDevType GetType() const = 0;
    // The interface path of the disk or, for NVMe, of its controller. Null when empty.
    virtual const char* GetPath() const = 0;
    // JSON that tells the transport libraries how to reach the drive. Null when empty.
    virtual const char* GetDetail() const = 0;
    // The N of \\.\PhysicalDriveN, or kNoPhyDriveNum.
    virtual std::int32_t GetPhyDriveNum() const = 0;

protected:
    ~IKivDevIndex() = default;
};

struct IKivDevIndexList {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    virtual std::uint32_t Count() const = 0;
    // kSuccess and a pointer that is valid while the list lives, or kIndexOutOfRange with `out` untouched.
    virtual int At(IKivDevIndex** out, std::uint32_t index) const = 0;

protected:
    ~IKivDevIndexList() = default;
};

}  // namespace ostrivan
