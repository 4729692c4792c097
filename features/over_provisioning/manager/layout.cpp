// What reading a GPT and reading an MBR table have in common.
#include <algorithm>
#include <new>

#include "features/over_provisioning/manager/partition_worker.h"

namespace ostrivan::over_provisioning {
namespace {

constexpr int64_t kMbrLimit = int64_t{1} << 41;

int64_t EndOf(const PartitionRecord& record) {
    return record.startingOffset + record.length;
}

PartitionRecord FreeRegion(int64_t start, int64_t end, int32_t insideExtended) {
    return {.type = insideExtended ? PartitionType::kFree : PartitionType::kUnallocated,
            .partitionNumber = kNoPartitionNumber,
            .startingOffset = start,
            .length = end - start,
            .isExtended = insideExtended};
}

}  // namespace

int BasePartitionWorker::QueryLayout(const LogSite& site, const LayoutWording& wording,
                                     const std::function<bool(const platform::Device&)>& query) const {
    const auto fail = [&](const wchar_t* text, int result) {
        LOG_AT(site, kLogError, text << GetLastError() << L" on disk " << diskNumber_);
        return result;
    };
    const platform::Device disk(platform::PhysicalDrivePath(diskNumber_), platform::kReadWrite);
    if (!disk) return fail(wording.openFailed, kDiskOpenFailed);
    try {
        return query(disk) ? kSuccess : fail(wording.queryFailed, kDiskQueryFailed);
    } catch (const std::bad_alloc&) {
        return fail(L"GetDriveLayout: failed to reset the memory with error code ", kDiskQueryFailed);
    }
}

void BasePartitionWorker::AddFreeRegions(int64_t start, int64_t end, int32_t insideExtended) {
    if (partitions_.empty()) {
        partitions_.push_back(FreeRegion(start, end, insideExtended));
        return;
    }
    std::ranges::sort(partitions_, {}, &PartitionRecord::startingOffset);

    std::vector<PartitionRecord> records;
    int64_t previousEnd = start;
    for (PartitionRecord& record : partitions_) {
        if (record.startingOffset - previousEnd > kLargestIgnoredGap) {
            records.push_back(FreeRegion(previousEnd, record.startingOffset, insideExtended));
        }
        previousEnd = EndOf(record);
        records.push_back(std::move(record));
    }
    if (end - previousEnd > kLargestIgnoredGap) {
        PartitionRecord tail = FreeRegion(previousEnd, end, insideExtended);
        tail.beyondMbrLimit = !IsGPT() && records.size() == 1 && previousEnd == kMbrLimit;
        records.push_back(std::move(tail));
    }
    partitions_ = std::move(records);
}

}  // namespace ostrivan::over_provisioning
