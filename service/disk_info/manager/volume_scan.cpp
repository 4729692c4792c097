// Walks the drive letters and files each volume under the physical drives that it lies on.
#include <windows.h>

#include <winioctl.h>

#include <cstddef>

#include "common/bytes.h"
#include "common/text.h"
#include "platform/volume_encryption.h"
#include "platform/volumes.h"
#include "service/disk_info/manager/disk_info_manager.h"

namespace ostrivan {
namespace {

constexpr const wchar_t* kLogTag = L"DiskInfoManager";
constexpr const char* kScanFunction = "DiskInfoManager::_ScanAllDiskVolumeInfo";

static_assert(sizeof(STORAGE_DEVICE_NUMBER) == 12 && sizeof(VOLUME_DISK_EXTENTS) == 32);
constexpr size_t kMostExtents = 4096;

struct Placement {
    uint32_t deviceNumber = 0;
    uint32_t partitionNumber = 0;
    uint64_t startingOffset = 0;
    uint64_t extentLength = 0;
};

std::vector<Placement> ReadExtents(const platform::Device& volume) {
    constexpr size_t kHeaderSize = offsetof(VOLUME_DISK_EXTENTS, Extents);
    for (size_t room = 1; room <= kMostExtents; room *= 2) {
        Bytes answer(kHeaderSize + room * sizeof(DISK_EXTENT));
        DWORD returned = 0;
        if (!volume.Control(IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, answer.data(), answer.size(),
                            &returned)) {
            if (GetLastError() == ERROR_MORE_DATA) continue;
            break;
        }
        const size_t count = ByteView(answer).Read<VOLUME_DISK_EXTENTS>().NumberOfDiskExtents;
        if (returned == 0 || count > room) break;

        std::vector<Placement> placements;
        for (size_t i = 0; i < count; ++i) {
            const auto extent = ByteView(answer).Read<DISK_EXTENT>(kHeaderSize + i * sizeof(DISK_EXTENT));
            placements.push_back({.deviceNumber = extent.DiskNumber,
                                  .startingOffset = static_cast<uint64_t>(extent.StartingOffset.QuadPart),
                                  .extentLength = static_cast<uint64_t>(extent.ExtentLength.QuadPart)});
        }
        return placements;
    }
    return {};
}

// A basic volume is one partition. A dynamic one has no device number, only extents, perhaps on several disks.
std::vector<Placement> Locate(const platform::Device& volume) {
    STORAGE_DEVICE_NUMBER number{};
    if (!volume.Query(IOCTL_STORAGE_GET_DEVICE_NUMBER, number)) return ReadExtents(volume);
    return {{.deviceNumber = number.DeviceNumber, .partitionNumber = number.PartitionNumber}};
}

void ReadSize(const std::wstring& root, VolumeRecord& record) {
    const auto space = platform::Volumes().Space(root);
    record.scanStatus = space ? VolumeScanStatus::SizeKnown : VolumeScanStatus::SizeQueryFailed;
    if (!space) return;
    record.totalBytes = space->totalBytes;
    record.freeBytes = space->freeBytes;
}

void ReadLabelAndFileSystem(const std::wstring& root, VolumeRecord& record) {
    if (const auto information = platform::Volumes().Information(root)) {
        record.label = information->label.empty() ? L"Local Disk" : information->label;
        record.fileSystem = information->fileSystem;
        return;
    }
    const DWORD error = GetLastError();
    LOG_AT(LOG_SITE_AS(kScanFunction), kLogError,
           L"ScanAllDiskVolumeInfo : Failed to GetVolumeInformation at volume [" << root << L"] with err [" << error
                                                                                 << L"]");
    record.scanStatus =
        error == ERROR_INVALID_PARAMETER ? VolumeScanStatus::InfoRejected : VolumeScanStatus::InfoQueryFailed;
}

void AddVolume(DiskInfoVolume& disk, VolumeRecord record, const Placement& placement) {
    record.partitionNumber = placement.partitionNumber;
    record.startingOffset = placement.startingOffset;
    record.extentLength = placement.extentLength;
    disk.holdsSystemVolume |= ToUpper(platform::Volumes().SystemDirectory()).starts_with(record.driveLetter);
    disk.removable |= record.driveType == DRIVE_REMOVABLE;
    disk.volumes.push_back(std::move(record));
}

const wchar_t* Describe(platform::WmiStep failedStep) {
    switch (failedStep) {
        case platform::WmiStep::kInitializeCom: return L"Failed to initialize COM library";
        case platform::WmiStep::kCreateLocator: return L"Failed to create IWbemLocator object";
        case platform::WmiStep::kConnect: return L"Could not connect";
        case platform::WmiStep::kSetProxyBlanket: return L"Could not set proxy blanket";
        case platform::WmiStep::kQuery: break;
    }
    return L"Query for Win32_EncryptableVolume failed";
}

}  // namespace

void DiskInfoManager::_ScanAllDiskVolumeInfo(VolumeTable& table) {
    table.clear();
    for (const wchar_t letter : platform::Volumes().DriveLetters()) {
        const std::wstring path = platform::VolumeDevicePath(letter);
        const platform::Device volume(path, platform::kReadWrite, platform::kShareReadWrite,
                                      FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL);
        if (!volume) {
            LOG_ERROR(L"ScanAllDiskVolumeInfo : Failed to CreateFileA at volume [" << path << L"] with err ["
                                                                                   << GetLastError() << L"]");
            continue;
        }

        const std::wstring root = platform::DriveRoot(letter);
        VolumeRecord record{.driveLetter = {letter}, .encryptionStatus = _GetVolumeEncryptionStatus(letter)};
        ReadSize(root, record);
        record.driveType = platform::Volumes().DriveType(root);
        if (record.driveType == DRIVE_CDROM) continue;
        ReadLabelAndFileSystem(root, record);

        for (const Placement& placement : Locate(volume)) AddVolume(table[placement.deviceNumber], record, placement);
    }
}

EncryptionStatus DiskInfoManager::_GetVolumeEncryptionStatus(wchar_t driveLetter) {
    const platform::ProtectionAnswer answer = platform::VolumeEncryption().QueryProtection(driveLetter);
    if (const auto& failure = answer.failure) {
        LOG_ERROR(L"_GetVolumeEncryptionStatus : " << Describe(failure->step) << L" with err [" << failure->result
                                                   << L"]");
    }
    EncryptionStatus status = EncryptionStatus::Off;
    for (const uint32_t value : answer.statuses) {
        if (EncryptionStatus{value} <= EncryptionStatus::Unknown) status = EncryptionStatus{value};
    }
    return status;
}

}  // namespace ostrivan
