// The disk-information manager (Haldrix.dll): describes every disk of the latest device scan, and lets features claim
// a disk for themselves.
//
// A disk is named by its index, its position in the device list. The feature-module manager owns the one manager and
// lends it to the features. After each scan it calls SetSources, SetSysInfoManager and UpdateDiskInfo; the three
// sources stay its own and must outlive their use here. Any thread may call any operation. `Release` expects no claim
// and no update in progress. Results are kSuccess or kFailure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/abi.h"
#include "interfaces/disk_info/disk_records.h"
#include "interfaces/result.h"

namespace ostrivan {

struct IKivDevIndexList;
struct IKivManager;
struct ISysInfoManager;

// IDIM::GetIntfTypeOfDev
inline constexpr int kIntfTypeNone = 0;
inline constexpr int kIntfTypeSata = 1;
inline constexpr int kIntfTypeNvme = 2;
inline constexpr int kIntfTypeUsb = 3;       // an ATA drive behind a USB bridge
inline constexpr int kIntfTypePortable = 4;  // the maker's portable drive

// The claim on one disk: the manager's operations of the same names, for that disk. It dies in IDIM::ReleaseDisk.
struct IDIMOwningDev {
    virtual int UpdateOneDiskInfo() = 0;
    virtual int UpdateSMARTInfo() = 0;
    virtual int UpdateFreeSpace(const std::wstring& path, int64_t bytes) = 0;

protected:
    ~IDIMOwningDev() = default;
};

// The hold on all disks, from IDIM::LockAllDev. It belongs to the manager.
struct IDIMOwningAllDev {
    virtual int UpdateDiskInfoHome() = 0;

protected:
    ~IDIMOwningAllDev() = default;
};

struct IDIM {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    virtual void SetSources(IKivDevIndexList* devices, IKivManager* storage) = 0;
    virtual void SetSysInfoManager(ISysInfoManager* systemInfo) = 0;

    // Waits, without a limit, until the disk is free. Fails only for an index past the device list.
    virtual int ClaimDisk(uint8_t disk, IDIMOwningDev** claim) = 0;
    // Any thread may end a claim. Fails when the disk is not claimed.
    virtual int ReleaseDisk(uint8_t disk) = 0;
    // Waits until no disk is claimed, and holds off new claims until UnlockAllDev.
    virtual int LockAllDev(IDIMOwningAllDev** owner) = 0;
    virtual int UnlockAllDev() = 0;

    // Forgets everything, the setters' values included, and reads volumes, partitions and all disks anew. It heeds no
    // claim; until a disk has been read, its getters give null. A claim stays with its index, which may now name
    // another drive, and a refresh that began before SetSources stores nothing.
    virtual int UpdateDiskInfo() = 0;
    // Read all disks, or one, again. The volumes are not read again and the setters' values stay.
    virtual int UpdateDiskInfoHome() = 0;
    virtual int UpdateOneDiskInfo(uint8_t disk) = 0;
    // Succeeds, and keeps the previous reading, when the drive answers but its data is not valid.
    virtual int UpdateSMARTInfo(uint8_t disk) = 0;
    // Books `bytes` as freed on the disk's volume whose letter `path` begins with.
    virtual int UpdateFreeSpace(uint8_t disk, const std::wstring& path, int64_t bytes) = 0;

    virtual int GetDiskCount() = 0;

    // The GetNew... operations give a copy for the caller to release, or null when the disk has no such record.
    virtual IDIComm* GetNewDiskInfo_Common(int disk) = 0;
    // Lends the stored record itself, which the next update of the disk replaces. Never release it.
    virtual IDIComm* GetDiskInfo_Common(int disk) = 0;
    virtual IDINVMe* GetNewDiskInfo_ExtNVMe(int disk) = 0;
    virtual IDISata* GetNewDiskInfo_ExtSata(int disk) = 0;
    virtual IDIUsb* GetNewDiskInfo_ExtUSB(int disk) = 0;
    virtual ISICommon* GetNewSmartInfo_Common(int disk) = 0;
    virtual int GetIntfTypeOfDev(int disk) = 0;
    // Texts of the device list, which live as long as that list; null for an index past it.
    virtual const char* GetDevPath(int disk) = 0;
    virtual const char* GetDetail(int disk) = 0;

    // The setters write into the disk's common record; a disk without one is ignored.
    virtual void SetMarked(int disk, uint8_t flag) = 0;

    // The disks that the user is shown. The manager only keeps the list; the UI manager fills it after each scan.
    virtual void PushDiskIndex(uint32_t value) = 0;
    virtual void ClearDiskIndexList() = 0;
    // A copy of the list, returned by value in the Windows C++ ABI's order, since a feature module from an update may
    // be built by the other compiler: both lay out a vector of integers as three pointers. Its memory comes from this
    // system's C runtime (msvcrt's malloc), which must free it.
    virtual std::vector<uint32_t>* GetDiskIndexList(ResultRoom<std::vector<uint32_t>>* room) = 0;
    std::vector<uint32_t> GetDiskIndexList() {
        return TakeResult<std::vector<uint32_t>>([&](auto* room) { return GetDiskIndexList(room); });
    }

    // Sets IDIComm::tempThresholds.
    virtual void SetValuePair(int disk, int32_t highTemperature, int32_t tooHighTemperature) = 0;
    virtual void SetDiskNote(int disk, int flag, const wchar_t* text) = 0;
    // Sets IDIComm::benchmarkProfile: block size, queue depth and threads of the sequential-read, sequential-write,
    // random-read and random-write tests, then the measurement count (low half) and the test range (high half).
    virtual void SetValueBlock(int disk, int32_t srBlockSize, int32_t srQueueDepth, int32_t srThreads,
                               int32_t swBlockSize, int32_t swQueueDepth, int32_t swThreads, int32_t rrBlockSize,
                               int32_t rrQueueDepth, int32_t rrThreads, int32_t rwBlockSize, int32_t rwQueueDepth,
                               int32_t rwThreads, uint64_t countAndRange) = 0;

protected:
    ~IDIM() = default;
};

// The library's one export. On failure `*out` is left as it was.
extern "C" int GetNewDIM(IDIM** out);

}  // namespace ostrivan
