// Over-provisioning as one of a mode's settings: a reserve of a tenth of the disk, or none.
#include <algorithm>

#include "common/factory.h"
#include "common/free_regions.h"
#include "features/optimization/module/rudmere.h"

namespace ostrivan::optimization {
namespace {

constexpr int64_t kDiskSizePerReserve = 10;
constexpr int64_t kSmallestReserve = 1 << 20;

}  // namespace

// False when the disk could not be analysed. `percent` is 0 without a reserve; `result` then says if there is room.
bool Rudmere::_GetOPStatus(uint8_t disk, uint32_t& percent, int32_t& result) {
    bool analysed = false;
    result = AfterAnalysis(disk, false, [&](IIstrel& manager, const IDIComm& info) {
        analysed = true;
        const int64_t size = manager.GetDiskSize();
        const FreeRegions free = FreeRegions::Of(*manager.GetPartitionList());
        const uint32_t unallocated = PercentOfDisk(free.total, size);
        percent = unallocated > PercentOfDisk(free.outsideTarget, size) ? unallocated : 0;

        const int64_t unused = size - static_cast<int64_t>(info.GetUsedSpace());
        return PercentOfDisk(unused, size) == 0 ? over_provisioning::kNotEnoughSpace : kSuccess;
    });
    return analysed;
}

int Rudmere::_SetOP(uint8_t disk) {
    return AfterAnalysis(disk, true, [](IIstrel& manager, const IDIComm& info) {
        const int64_t size = std::min(manager.GetDiskSize() / kDiskSizePerReserve, manager.GetMaxOPSize());
        if (size < kSmallestReserve) return over_provisioning::kNotEnoughSpace;
        return manager.SetOP(info.GetPhysicalDriveNumber(), size);
    });
}

int Rudmere::_ClearOP(uint8_t disk) {
    return AfterAnalysis(disk, true, [](IIstrel& manager, const IDIComm& info) {
        return manager.ClearOP(info.GetPhysicalDriveNumber());
    });
}

// The action's result, or that of the analysis when it has failed.
int Rudmere::AfterAnalysis(uint8_t disk, bool queryShrinkLimits,
                           const std::function<int(IIstrel&, const IDIComm&)>& action) {
    const Library library(kIstrelLibrary);
    const Owned<IIstrel> manager = CreateFrom<decltype(GetNewIstrel)>(library, kCreateIstrelExport);
    const Owned<IDIComm> info = NewDiskRecord(disk);
    if (!manager || !info) return over_provisioning::kNoResult;

    const int result = manager->AnalyzeVolume(info->GetPhysicalDriveNumber(), queryShrinkLimits);
    return result == kSuccess ? action(*manager, *info) : result;
}

}  // namespace ostrivan::optimization
