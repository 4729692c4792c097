#include "features/over_provisioning/manager/gpt_partition_worker.h"

#include <algorithm>

namespace ostrivan::over_provisioning {
namespace {

PartitionType TypeOf(const GUID& type) {
    if (type == gpt::kBasicData) return PartitionType::kIfs;
    if (type == gpt::kRecovery) return PartitionType::kRecovery;
    if (type == GUID{}) return PartitionType::kUnallocated;
    return PartitionType::kUnsupported;
}

int64_t OffsetOf(const PARTITION_INFORMATION_EX& entry) {
    return entry.StartingOffset.QuadPart;
}

}  // namespace

int GPTPartitionWorker::_GetDriveLayout() {
    constexpr LayoutWording kWording{
        .openFailed = L"GetDriveLayout: failed to create file handle for GPT Partition with error code ",
        .queryFailed = L"GetDriveLayout: failed to create disk handle for GPT Partition with error code ",
    };
    return QueryLayout(LOG_SITE, kWording, [&](const platform::Device& disk) {
        auto layout = ReadDriveLayout(disk);
        if (!layout) return false;
        layoutBuffer_ = std::move(layout->entries);
        std::ranges::stable_sort(layoutBuffer_, {}, OffsetOf);
        return true;
    });
}

int GPTPartitionWorker::_FillDiskLayoutVector() {
    partitions_.clear();
    return _FillLayoutRange(0, diskSize_, 0);
}

int GPTPartitionWorker::_FillLayoutRange(int64_t rangeStart, int64_t rangeLength, int32_t) {
    const int64_t end = rangeStart + rangeLength;
    int64_t start = rangeStart;
    for (const PARTITION_INFORMATION_EX& entry : layoutBuffer_) {
        const int64_t offset = OffsetOf(entry);
        if (offset < start || offset >= end) continue;
        if (IsDynamicPartition(entry)) return kDynamicDisk;

        const PartitionType type = TypeOf(entry.Gpt.PartitionType);
        if (partitions_.empty() && type == PartitionType::kUnsupported) {
            // The system's own partitions at the front of the disk are neither listed nor free space.
            start = offset + entry.PartitionLength.QuadPart;
            continue;
        }
        partitions_.push_back({.type = type,
                               .partitionNumber = static_cast<int32_t>(entry.PartitionNumber),
                               .startingOffset = offset,
                               .length = entry.PartitionLength.QuadPart});
    }
    AddFreeRegions(start, end, 0);
    return kSuccess;
}

}  // namespace ostrivan::over_provisioning
