// Completes the partition records with what only their volumes can tell: paths, label and the real file system.
#include <algorithm>
#include <array>

#include "common/bytes.h"
#include "common/drive_layout.h"
#include "common/text.h"
#include "features/over_provisioning/manager/partition_worker.h"

namespace ostrivan::over_provisioning {
namespace {

constexpr std::wstring_view kVolumePrefix = L"\\\\?\\";
constexpr int64_t kBootPartitionLimit = 1024 * kMiB;
constexpr size_t kExtentsBufferSize = 4096;

constexpr std::pair<std::wstring_view, PartitionType> kFileSystems[] = {
    {L"FAT", PartitionType::kFat}, {L"NTFS", PartitionType::kNtfs},   {L"EXFAT", PartitionType::kExFat},
    {L"HFS", PartitionType::kHfs}, {L"FAT32", PartitionType::kFat32},
};

PartitionType TypeOf(std::wstring_view upperCaseFileSystem) {
    for (const auto& [name, type] : kFileSystems) {
        if (name == upperCaseFileSystem) return type;
    }
    return PartitionType::kUnsupported;
}

std::wstring WithoutBackslash(std::wstring path) {
    if (path.ends_with(L'\\')) path.pop_back();
    return path;
}

std::wstring FirstMountPath(const std::wstring& volumeName) {
    const auto paths = platform::Volumes().MountPaths(volumeName);
    return paths && !paths->empty() ? WithoutBackslash(paths->front()) : L"";
}

// A file that is in use may refuse even this question.
bool Exists(const std::wstring& path) {
    return platform::Volumes().Attributes(path) || GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

int BasePartitionWorker::_FillDriveLabelAndPath() {
    LOG_INFO(L"FillDriveLabelAndPath: For loop start");
    const platform::VolumeNames volumes = platform::Volumes().Enumerate();
    if (volumes.names.empty() && volumes.error != ERROR_SUCCESS) {
        LOG_ERROR(L"FillDriveLabelAndPath: FindFirstVolumeW failed with error code " << volumes.error);
        return kVolumeOpenFailed;
    }

    for (const std::wstring& name : volumes.names) {
        if (!name.starts_with(kVolumePrefix) || !name.ends_with(L'\\')) {
            LOG_ERROR(L"FillDriveLabelAndPath: FindFirstVolumeW/FindNextVolumeW returned a bad path " << name);
            return kVolumeQueryFailed;
        }
        const auto device = platform::Volumes().DosDeviceTarget(WithoutBackslash(name.substr(kVolumePrefix.size())));
        if (!device) {
            LOG_ERROR(L"FillDriveLabelAndPath: QueryDosDeviceW failed with error code " << GetLastError());
            return kVolumeQueryFailed;
        }
        if (Contains(*device, L"CdRom")) continue;

        int32_t disk = 0;
        if (_GetPhysicalDiskNumber(WithoutBackslash(name), disk) != kSuccess || disk != diskNumber_) continue;
        if (const int result = _UpdateDiskLayoutDetails(name); result != kSuccess) return result;
    }

    if (volumes.error != ERROR_SUCCESS) {
        LOG_ERROR(L"FillDriveLabelAndPath: FindNextVolumeW failed with error code " << volumes.error);
        return kVolumeQueryFailed;
    }
    LOG_INFO(L"FillDriveLabelAndPath: For loop end");
    return kSuccess;
}

// A volume that spans several disks counts as lying on the first.
int BasePartitionWorker::_GetPhysicalDiskNumber(const std::wstring& volumePath, int32_t& physicalDiskNumber) {
    const platform::Device volume(volumePath, platform::kReadWrite);
    if (!volume) {
        LOG_ERROR(L"GetPhysicalDiskNumber: failed to create file handle with error code " << GetLastError()
                                                                                          << L" GUID - " << volumePath);
        return kVolumeOpenFailed;
    }
    alignas(VOLUME_DISK_EXTENTS) std::array<uint8_t, kExtentsBufferSize> answer{};
    if (!volume.Query(IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, answer)) {
        LOG_ERROR(L"GetPhysicalDiskNumber:  Unable to get volume extents with error code "
                  << GetLastError() << L" GUID - " << volumePath);
        return kVolumeQueryFailed;
    }
    physicalDiskNumber = static_cast<int32_t>(ByteView(answer).Read<VOLUME_DISK_EXTENTS>().Extents[0].DiskNumber);
    return kSuccess;
}

int BasePartitionWorker::_UpdateDiskLayoutDetails(const std::wstring& volumeName) {
    const std::wstring volumePath = WithoutBackslash(volumeName);
    const platform::Device volume(volumePath, platform::kReadWrite);
    if (!volume) {
        LOG_ERROR(L"UpdateDiskLayoutDetails:  failed to create file handle with error code " << GetLastError());
        return kVolumeOpenFailed;
    }
    VOLUME_DISK_EXTENTS extents{};
    if (!volume.Query(IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, extents)) {
        LOG_ERROR(L"UpdateDiskLayoutDetails:  failed to get volume extents with error code " << GetLastError());
        return kVolumeQueryFailed;
    }

    const int64_t offset = extents.Extents[0].StartingOffset.QuadPart;
    const auto record = std::ranges::lower_bound(partitions_, offset, {}, &PartitionRecord::startingOffset);
    if (record == partitions_.end() || record->startingOffset != offset) return kSuccess;

    record->volumeGuidPath = volumePath;
    // A recovery partition holds NTFS too, but must never become the target.
    if (record->type == PartitionType::kRecovery) return kSuccess;
    record->drivePath = FirstMountPath(volumeName);
    DetectFileSystem(*record, volumeName);
    return kSuccess;
}

void BasePartitionWorker::DetectFileSystem(PartitionRecord& record, const std::wstring& volumeName) const {
    const bool listedAsRaw = record.type == PartitionType::kRaw;
    const bool listedAsData = record.type == PartitionType::kIfs;

    const auto information = platform::Volumes().Information(volumeName);
    if (!information) {
        const bool unformatted = GetLastError() == ERROR_INVALID_PARAMETER;
        if (unformatted && !listedAsRaw) {
            record.type = listedAsData && IsGPT() ? PartitionType::kRaw : PartitionType::kUnsupported;
        }
        return;
    }

    const std::wstring fileSystem = ToUpper(information->fileSystem);
    if (listedAsRaw && fileSystem != L"RAW" && fileSystem != L"FAT") {
        record.type = PartitionType::kUnsupported;
        return;
    }
    record.driveLabel = information->label;
    record.bootPartition =
        listedAsData && record.length < kBootPartitionLimit && _IsBootPartition(record.volumeGuidPath);
    record.type = TypeOf(fileSystem);
}

bool BasePartitionWorker::_IsBootPartition(const std::wstring& volumeGuidPath) {
    return Exists(volumeGuidPath + L"\\boot") && !Exists(volumeGuidPath + L"\\Windows") &&
           Exists(volumeGuidPath + L"\\bootmgr");
}

}  // namespace ostrivan::over_provisioning
