// Reads a disk's partition table, and completes its volumes from it.
#include <algorithm>

#include "common/drive_layout.h"
#include "service/disk_info/manager/disk_info_manager.h"

namespace ostrivan {
namespace {

constexpr const wchar_t* kLogTag = L"DiskInfoManager";
constexpr const char* kScanFunction = "DiskInfoManager::_ScanOneDiskPartitionInfo";

constexpr wchar_t kPrimaryPartition[] = L"Primary Partition";
constexpr wchar_t kLogicalPartition[] = L"Logical Partition";
constexpr size_t kPrimarySlots = 4;

constexpr struct {
    GUID type;
    const wchar_t* text;
} kGptTypes[] = {
    {gpt::kBasicData, kPrimaryPartition},       {gpt::kEfiSystem, L"System Partition"},
    {gpt::kReserved, L"MS Reserved Partition"}, {gpt::kLdmMetadata, L"Dynamic Metadata Partition"},
    {gpt::kLdmData, L"Dynamic Partition"},      {gpt::kRecovery, L"MS Recovery Partition"},
};

const wchar_t* MbrTypeText(BYTE type, size_t slot) {
    switch (type) {
        case PARTITION_ENTRY_UNUSED:
        case PARTITION_EXTENDED:
        case PARTITION_XINT13_EXTENDED: return nullptr;
        // The LBA forms of FAT are shown as logical wherever they stand.
        case PARTITION_FAT32_XINT13:
        case PARTITION_XINT13: return kLogicalPartition;
        case PARTITION_LDM: return L"Dynamic Volume";
        default: return slot < kPrimarySlots ? kPrimaryPartition : kLogicalPartition;
    }
}

// Null for an entry that is not shown.
const wchar_t* TypeText(const PARTITION_INFORMATION_EX& entry, size_t slot) {
    if (entry.PartitionNumber == 0) return nullptr;
    if (entry.PartitionStyle == PARTITION_STYLE_MBR) return MbrTypeText(entry.Mbr.PartitionType, slot);
    if (entry.PartitionStyle != PARTITION_STYLE_GPT) return L"";
    for (const auto& [type, text] : kGptTypes) {
        if (entry.Gpt.PartitionType == type) return text;
    }
    return nullptr;
}

void MarkUnreadableVolumes(std::vector<VolumeRecord>& volumes, uint32_t basicDataPartition) {
    for (VolumeRecord& volume : volumes) {
        if (volume.partitionNumber == basicDataPartition && volume.scanStatus == VolumeScanStatus::InfoRejected) {
            volume.scanStatus = VolumeScanStatus::UnreadableBasicData;
        }
    }
}

void AddPartition(DiskInfoVolume& disk, const PARTITION_INFORMATION_EX& entry, const wchar_t* typeText) {
    const DiskPartitionRecord& record = disk.partitions.emplace_back(DiskPartitionRecord{
        .partitionNumber = entry.PartitionNumber,
        .partitionStyle = entry.PartitionStyle,
        .bootIndicator = entry.PartitionStyle == PARTITION_STYLE_MBR && entry.Mbr.BootIndicator,
        .typeText = typeText,
        .partitionLength = static_cast<uint64_t>(entry.PartitionLength.QuadPart),
        .startingOffset = static_cast<uint64_t>(entry.StartingOffset.QuadPart),
    });
    LOG_AT(LOG_SITE_AS(kScanFunction), kLogInfo,
           L"ScanOneDiskPartitionInfo : Partition No[" << record.partitionNumber << L"], Style["
                                                       << record.partitionStyle << L"], Type[" << typeText
                                                       << L"], Size[" << record.partitionLength << L"]");

    disk.dynamic |= IsDynamicPartition(entry);
    if (entry.PartitionStyle == PARTITION_STYLE_GPT && entry.Gpt.PartitionType == gpt::kBasicData) {
        MarkUnreadableVolumes(disk.volumes, record.partitionNumber);
    }
}

// A volume that could not tell its size, such as a locked one, is as large as its partition.
void CompleteVolumeSizes(DiskInfoVolume& disk) {
    for (VolumeRecord& volume : disk.volumes) {
        const auto partition =
            std::ranges::find(disk.partitions, volume.partitionNumber, &DiskPartitionRecord::partitionNumber);
        if (volume.totalBytes == 0 && partition != disk.partitions.end())
            volume.totalBytes = partition->partitionLength;
    }
}

}  // namespace

void DiskInfoManager::_ScanOneDiskPartitionInfo(uint32_t deviceNumber, DiskInfoVolume& disk) {
    const std::wstring path = L"\\\\.\\PHYSICALDRIVE" + std::to_wstring(deviceNumber);
    const platform::Device drive(path, platform::kReadWrite);
    if (!drive) {
        LOG_ERROR(L"ScanOneDiskPartitionInfo : Failed to CreateFileA at volume [" << path << L"] with err ["
                                                                                  << GetLastError() << L"]");
    }
    const auto layout = ReadDriveLayout(drive);
    if (!layout) {
        LOG_ERROR(L"ScanOneDiskPartitionInfo : Fail to DeviceIoControl - IOCTL_DISK_GET_DRIVE_LAYOUT_EX with err ["
                  << GetLastError() << L"]");
        return;
    }

    for (size_t slot = 0; slot < layout->entries.size(); ++slot) {
        const PARTITION_INFORMATION_EX& entry = layout->entries[slot];
        if (const wchar_t* typeText = TypeText(entry, slot)) AddPartition(disk, entry, typeText);
    }
    std::ranges::stable_sort(disk.partitions, {}, &DiskPartitionRecord::startingOffset);
    CompleteVolumeSizes(disk);
}

}  // namespace ostrivan
