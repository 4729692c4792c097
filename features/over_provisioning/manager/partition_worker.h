// One analysis of one disk, and the resizing of the partition that it has picked. The subclasses read the two styles
// of partition table.
//
// The target is the disk's last NTFS or raw partition; the reserve is the free region directly behind it. Results are
// kSuccess or a code of the over-provisioning interface.
#pragma once

#include <functional>

#include "common/log.h"
#include "interfaces/over_provisioning/over_provisioning.h"
#include "platform/volumes.h"

namespace ostrivan::over_provisioning {

inline constexpr int64_t kMiB = 1 << 20;
// Alignment and the tables themselves leave gaps of up to this size, which an analysis does not count as free space.
inline constexpr int64_t kLargestIgnoredGap = 8 * kMiB;

class BasePartitionWorker {
public:
    BasePartitionWorker(int32_t diskNumber, int64_t diskSize) : diskNumber_(diskNumber), diskSize_(diskSize) {}
    virtual ~BasePartitionWorker() = default;

    // `serviceStatus` says whether the services that diskpart needs are usable. The records stay whatever the result.
    int AnalyzeVolume(int serviceStatus, bool queryShrinkLimits);

    const std::vector<PartitionRecord>& Partitions() const { return partitions_; }
    const PartitionRecord* Target() const;
    const PartitionRecord* Reserve() const;
    int64_t LargestReserve() const;

    // Neither updates the records.
    int SetOPSize(int64_t requestedBytes);
    int _Extend();

protected:
    struct LayoutWording {
        const wchar_t* openFailed;
        const wchar_t* queryFailed;
    };

    virtual bool IsGPT() const = 0;
    virtual int _GetDriveLayout() = 0;
    virtual int _FillDiskLayoutVector() = 0;
    virtual int _FillLayoutRange(int64_t rangeStart, int64_t rangeLength, int32_t insideExtended) = 0;

    // Opens the disk for `query`, and turns the ways in which that fails into log lines and results.
    int QueryLayout(const LogSite& site, const LayoutWording& wording,
                    const std::function<bool(const platform::Device&)>& query) const;
    // Sorts the records and adds the free regions that they leave between `start` and `end`.
    void AddFreeRegions(int64_t start, int64_t end, int32_t insideExtended);

    const int32_t diskNumber_;
    const int64_t diskSize_;
    std::vector<PartitionRecord> partitions_;

private:
    // A shrink's result, and whether diskpart may have done it, or may still be doing it, despite a failure.
    struct ShrinkResult {
        int code;
        bool outcomeUnknown = false;
    };

    // partition_worker.cpp
    int FindTarget();
    void _FindTargetRegion();
    platform::Device _OpenTargetVolume() const;
    std::wstring TargetRoot() const;
    int _GetVolumeExtents();
    bool _IsRawPartition() const;
    int _CheckForNTFSPartition() const;
    int _FindMaxNewPartitionSize();

    // volume_discovery.cpp
    int _FillDriveLabelAndPath();
    int _UpdateDiskLayoutDetails(const std::wstring& volumeName);
    void DetectFileSystem(PartitionRecord& record, const std::wstring& volumeName) const;
    static bool _IsBootPartition(const std::wstring& volumeGuidPath);
    static int _GetPhysicalDiskNumber(const std::wstring& volumePath, int32_t& physicalDiskNumber);

    // shrink_query.cpp
    int _FindMinNewPartitionSize();

    // resize.cpp
    ShrinkResult _Shrink(int64_t shrinkBytes);
    ShrinkResult _ShrinkImp(int64_t shrinkBytes);
    int _RestorePartitionToOriginalState();
    int64_t ExtendSizeInMiB() const;

    int64_t minNewPartitionSize_ = 0;
    int64_t maxNewPartitionSize_ = 0;
    int64_t targetVolumeLength_ = 0;
};

}  // namespace ostrivan::over_provisioning
