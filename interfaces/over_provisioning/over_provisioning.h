// The over-provisioning manager (Istrel.dll): analyses a disk's partitions, reserves unallocated space behind its last
// NTFS or raw partition by shrinking that partition, and gives the space back.
//
// A manager belongs to its creator, who ends it with Release, and serves one thread at a time. Disks are named by their
// physical drive number, and all sizes are in bytes. The managers of a process take turns on a disk: a set, a clear or
// an analysis with the shrink limits waits while another of them runs on the same disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/abi.h"
#include "interfaces/result.h"

namespace ostrivan {

enum class PartitionType : int32_t {
    kIfs = 0,  // a data partition whose file system is not known
    kNtfs = 1,
    kExFat = 2,
    kFat32 = 3,
    kFat = 4,
    kRaw = 5,
    kUnallocated = 7,
    kFree = 8,  // unallocated, inside the extended partition of an MBR disk
    kHfs = 9,
    kRecovery = 10,
    kUnsupported = 11,
};

inline constexpr int32_t kNoPartitionNumber = -1;

// A partition, or a free region of more than 8 MiB. The flags are 0 or 1.
struct PartitionRecord {
    int32_t bootPartition = 0;
    PartitionType type = PartitionType::kIfs;
    int32_t partitionNumber = 0;
    int64_t startingOffset = 0;
    int64_t length = 0;
    std::wstring drivePath;  // "D:", or a folder
    std::wstring driveLabel;
    std::wstring volumeGuidPath;  // without the trailing backslash
    int32_t isExtended = 0;       // inside the extended partition of an MBR disk
    int32_t isTarget = 0;         // the partition that is resized, or the reserve directly behind it
    int32_t beyondMbrLimit = 0;   // behind the 2 TiB that an MBR table can address

    bool IsFreeRegion() const { return type == PartitionType::kUnallocated || type == PartitionType::kFree; }
    bool operator==(const PartitionRecord&) const = default;
};

// The results besides kSuccess.
namespace over_provisioning {

inline constexpr int kNoResult = 0;  // also an analysis after which the disk's length could not be read again
inline constexpr int kNotNtfs = -1;
inline constexpr int kDynamicDisk = -2;
inline constexpr int kExtendFailed = -3;  // also when there is no reserve to give back
inline constexpr int kShrinkNotRun = -4;  // also when it has not ended in time
inline constexpr int kUnknownDiskStyle = -5;
inline constexpr int kDefragServiceDisabled = -6;
inline constexpr int kServiceQueryFailed = -7;
inline constexpr int kDiskServiceDisabled = -8;
inline constexpr int kNeedsChkdsk = -9;
inline constexpr int kDiskOpenFailed = -10;
inline constexpr int kDiskQueryFailed = -11;
inline constexpr int kVolumeOpenFailed = -12;
inline constexpr int kVolumeQueryFailed = -13;
inline constexpr int kNoTarget = -14;
inline constexpr int kNotEnoughSpace = -15;  // the shrink was refused
inline constexpr int kRestoreFailed = -16;   // the earlier reserve is gone too
inline constexpr int kLayoutChanged = -17;
inline constexpr int kExtendBeforeShrinkFailed = -18;

}  // namespace over_provisioning

struct IIstrel {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // The shrink limits, which GetMaxOPSize needs, cost a run of diskpart.
    virtual int AnalyzeVolume(int diskNumber, bool queryShrinkLimits) = 0;
    // By ascending offset. Never null; valid until the next analysis, set or clear.
    virtual const std::vector<PartitionRecord>* GetPartitionList() = 0;
    virtual int64_t GetDiskSize() = 0;
    // The largest reserve that SetOP can make.
    virtual int64_t GetMaxOPSize() = 0;

    // Both change nothing unless the layout is still that of the last analysis, and both analyse again afterwards.
    // The size is taken as unsigned, limited to GetMaxOPSize and rounded down to whole MiB.
    virtual int SetOP(int diskNumber, int64_t size) = 0;
    virtual int ClearOP(int diskNumber) = 0;

protected:
    ~IIstrel() = default;
};

inline constexpr wchar_t kIstrelLibrary[] = L"Istrel.dll";
inline constexpr char kCreateIstrelExport[] = "GetNewIstrel";

// The library's one export: kSuccess, or 0 with `*out` untouched.
extern "C" int GetNewIstrel(IIstrel** out);

}  // namespace ostrivan
