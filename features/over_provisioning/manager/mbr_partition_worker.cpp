#include "features/over_provisioning/manager/mbr_partition_worker.h"

#include <algorithm>
#include <cstddef>

#include "common/bytes.h"

namespace ostrivan::over_provisioning {
namespace {

constexpr BYTE kRecoveryPartition = 0x27;

constexpr size_t kHeaderSize = offsetof(DRIVE_LAYOUT_INFORMATION, PartitionEntry);
constexpr size_t kEntrySize = sizeof(PARTITION_INFORMATION);
static_assert(kHeaderSize == 8 && kEntrySize == 32);

constexpr size_t kMoreEntries = 4;
constexpr size_t kMostEntries = 4096;  // a driver that never has enough must not hold us for ever

// After a failure the thread's last error says why.
bool ReadEntries(const platform::Device& disk, std::vector<PARTITION_INFORMATION>& entries) {
    size_t room = 1;
    Bytes answer(kHeaderSize + room * kEntrySize);
    while (!disk.Control(IOCTL_DISK_GET_DRIVE_LAYOUT, nullptr, 0, answer.data(), answer.size())) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || room >= kMostEntries) return false;
        room += kMoreEntries;
        answer.resize(kHeaderSize + room * kEntrySize);
    }

    const ByteView table(answer);
    const size_t count = table.Read<DRIVE_LAYOUT_INFORMATION>().PartitionCount;
    if (count > room) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    entries.clear();
    for (size_t i = 0; i < count; ++i) {
        entries.push_back(table.Read<PARTITION_INFORMATION>(kHeaderSize + i * kEntrySize));
    }
    return true;
}

// A first guess, which the volume's file system corrects.
PartitionType TypeOf(BYTE type) {
    switch (type) {
        case PARTITION_IFS: return PartitionType::kIfs;
        case PARTITION_FAT_16:
        case PARTITION_FAT32:
        case PARTITION_FAT32_XINT13: return PartitionType::kFat32;
        case PARTITION_HUGE: return PartitionType::kRaw;  // what Windows gives a partition that it has not formatted
        case kRecoveryPartition: return PartitionType::kRecovery;
        default: return PartitionType::kUnsupported;
    }
}

bool LiesIn(int64_t offset, int64_t start, int64_t length) {
    return start <= offset && offset < start + length;
}

}  // namespace

int MBRPartitionWorker::_GetDriveLayout() {
    constexpr LayoutWording kWording{
        .openFailed = L"GetDriveLayout: failed to create file handle for MBR Partition with error code ",
        .queryFailed = L"GetDriveLayout: failed to create disk handle handle for MBR Partition with error code ",
    };
    return QueryLayout(LOG_SITE, kWording,
                       [&](const platform::Device& disk) { return ReadEntries(disk, layoutBuffer_); });
}

// Type 05h also links one logical partition to the next, so only 0Fh is taken for the extended partition.
int MBRPartitionWorker::_FillDiskLayoutVector() {
    partitions_.clear();
    extendedStart_ = extendedLength_ = kNone;

    const auto extended =
        std::ranges::find(layoutBuffer_, PARTITION_XINT13_EXTENDED, &PARTITION_INFORMATION::PartitionType);
    if (extended != layoutBuffer_.end()) {
        extendedStart_ = extended->StartingOffset.QuadPart;
        extendedLength_ = extended->PartitionLength.QuadPart;
        if (const int result = _FillLayoutRange(extendedStart_, extendedLength_, 1); result != kSuccess) return result;
    }
    return _FillLayoutRange(0, diskSize_, 0);
}

int MBRPartitionWorker::_FillLayoutRange(int64_t rangeStart, int64_t rangeLength, int32_t insideExtended) {
    for (const PARTITION_INFORMATION& entry : layoutBuffer_) {
        const BYTE type = entry.PartitionType;
        if (type == PARTITION_ENTRY_UNUSED || IsContainerPartition(type)) continue;
        if (type == PARTITION_LDM) return kDynamicDisk;

        const int64_t offset = entry.StartingOffset.QuadPart;
        if (!LiesIn(offset, rangeStart, rangeLength)) continue;
        if (!insideExtended && LiesIn(offset, extendedStart_, extendedLength_)) continue;
        partitions_.push_back({.type = TypeOf(type),
                               .partitionNumber = static_cast<int32_t>(entry.PartitionNumber),
                               .startingOffset = offset,
                               .length = entry.PartitionLength.QuadPart,
                               .isExtended = insideExtended});
    }
    AddFreeRegions(rangeStart, rangeStart + rangeLength, insideExtended);
    return kSuccess;
}

}  // namespace ostrivan::over_provisioning
