#include "sim/volume.h"

#include <algorithm>
#include <cstddef>

#include "common/folders.h"
#include "common/handle.h"
#include "common/text.h"
#include "sim/volumes.h"

namespace ostrivan::sim {
namespace {

// A partition that has been deleted is as good as an empty one.
Partition PartitionOf(const Extent& extent) {
    const auto lock = extent.drive->Lock();
    const Partition* partition = PartitionsOf(*extent.drive).Find(extent.partitionNumber);
    return partition ? *partition : Partition{};
}

// Wine looks up "D:" and "Volume{...}" by those names in this folder of its prefix. Empty when not under Wine.
std::wstring WineDosDevices() {
    wchar_t prefix[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"WINECONFIGDIR", prefix, MAX_PATH) == 0) return {};
    prefix[1] = L'\\';  // "\??\" becomes "\\?\"
    return std::wstring(prefix) + L"\\dosdevices\\";
}

std::wstring WithoutBackslash(const std::wstring& path) {
    return path.substr(0, path.size() - 1);
}

// Wine names what a handle leads to by the drive whose folder in dosdevices holds it, and it looks at those folders at
// most once a second: for up to a second after a letter's folder is made, a file in it is named by its Unix path, and
// then by the letter. Two names of one place taken a moment apart then differ, as they never do on Windows, so the
// volume is there only once Wine names its root by the letter.
void AwaitNameByLetter(wchar_t letter) {
    constexpr ULONGLONG kLimitMs = 10'000;  // Wine takes a second at most
    const std::wstring root{letter, L':', L'\\'};
    const std::wstring named = L"\\\\?\\" + root;
    const Handle folder(CreateFileW(root.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) return;
    for (const ULONGLONG end = GetTickCount64() + kLimitMs; GetTickCount64() < end; Sleep(10)) {
        wchar_t name[MAX_PATH] = {};
        const DWORD length = GetFinalPathNameByHandleW(folder.get(), name, MAX_PATH, FILE_NAME_NORMALIZED);
        if (length > 0 && length < MAX_PATH &&
            CompareStringOrdinal(name, static_cast<int>(length), named.c_str(), static_cast<int>(named.size()),
                                 /*ignoreCase=*/TRUE) == CSTR_EQUAL) {
            return;
        }
    }
}

}  // namespace

Volume::Volume(Computer& computer, const VolumeSetup& setup, std::vector<Extent> extents)
    : VolumeSetup(setup),
      extents(std::move(extents)),
      id(computer.TakeDeviceInstance()),
      guidPath(Utf8ToWide(Format("\\\\?\\Volume{%08x-0000-4000-8000-00005eed0000}\\", id))),
      lowerDevicePath_(ToLower(WithoutBackslash(guidPath))) {
    OnControl(IOCTL_STORAGE_GET_DEVICE_NUMBER, [this](ControlRequest& request) { return AnswerDeviceNumber(request); });
    OnControl(IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, [this](ControlRequest& request) { return AnswerExtents(request); });
    OnControl(kQueryId, [this](ControlRequest& request) {
        request.AnswerRecord(id);
        return true;
    });
    AnswerLocking();
    MountScratchFolder();
    VolumesOf(computer).Register(*this);
}

// One lock at a time. Closing a handle does not end its lock here.
void Volume::AnswerLocking() {
    OnControl(FSCTL_LOCK_VOLUME, [this](ControlRequest&) {
        if (lockError != ERROR_SUCCESS) throw RequestFailed{lockError};
        if (locked) throw RequestFailed{ERROR_ACCESS_DENIED};
        locked = true;
        return true;
    });
    OnControl(FSCTL_DISMOUNT_VOLUME, [this](ControlRequest&) {
        ++dismounts;
        return true;
    });
    OnControl(FSCTL_UNLOCK_VOLUME, [this](ControlRequest&) {
        if (!locked) throw RequestFailed{ERROR_NOT_LOCKED};
        locked = false;
        return true;
    });
}

Volume::~Volume() {
    if (!ownedFolder_.empty()) RemoveTree(ownedFolder_);
}

// Only a folder made here is ever removed: a name that the prefix already has is used as it is.
void Volume::MountScratchFolder() {
    constexpr size_t kPrefixLength = 4;  // of "\\?\"
    folder_ = letter ? std::wstring{letter, L':'} : WithoutBackslash(guidPath);
    const std::wstring dosDevices = WineDosDevices();
    const std::wstring scratch = dosDevices + ToLower(letter ? folder_ : folder_.substr(kPrefixLength));
    if (dosDevices.empty() || !CreateFolder(scratch)) return;
    ownedFolder_ = scratch;
    if (letter) AwaitNameByLetter(letter);
}

uint64_t Volume::TotalBytes() const {
    uint64_t total = 0;
    for (const Extent& extent : extents) total += PartitionOf(extent).length;
    return total;
}

uint64_t Volume::FreeBytes() const {
    const uint64_t total = TotalBytes();
    return total - std::min(total, usedBytes);
}

void Volume::SetFreeBytes(uint64_t bytes) {
    const auto lock = Lock();
    const uint64_t total = TotalBytes();
    usedBytes = total - std::min(total, bytes);
}

bool Volume::AnswersTo(const std::wstring& path) const {
    return path == lowerDevicePath_ || (letter && path == ToLower(platform::VolumeDevicePath(letter)));
}

bool Volume::IsPresent() const {
    return Device::IsPresent() &&
           std::ranges::all_of(extents, [](const Extent& extent) { return extent.drive->IsPresent(); });
}

// A dynamic volume is no partition of a disk, so it has no device number.
bool Volume::AnswerDeviceNumber(ControlRequest& request) const {
    if (driveType == DRIVE_CDROM) {
        request.AnswerRecord(STORAGE_DEVICE_NUMBER{.DeviceType = FILE_DEVICE_CD_ROM, .PartitionNumber = MAXDWORD});
        return true;
    }
    if (extents.size() != 1 || PartitionOf(extents[0]).IsDynamic()) return false;
    request.AnswerRecord(STORAGE_DEVICE_NUMBER{FILE_DEVICE_DISK, extents[0].drive->number, extents[0].partitionNumber});
    return true;
}

bool Volume::AnswerExtents(ControlRequest& request) const {
    if (extents.empty()) return false;
    if (request.output.size() < sizeof(VOLUME_DISK_EXTENTS)) throw RequestFailed{ERROR_INVALID_PARAMETER};

    Bytes answer(offsetof(VOLUME_DISK_EXTENTS, Extents));
    ByteWriter(answer).Le32(0, static_cast<uint32_t>(extents.size()));
    for (const Extent& extent : extents) {
        const Partition partition = PartitionOf(extent);
        DISK_EXTENT record{.DiskNumber = extent.drive->number};
        record.StartingOffset.QuadPart = static_cast<LONGLONG>(partition.offset);
        record.ExtentLength.QuadPart = static_cast<LONGLONG>(partition.length);
        Append(answer, ByteView::Of(&record, sizeof record));
    }
    if (answer.size() > request.output.size()) {
        // The caller still learns how many extents there are.
        request.Answer(ByteView(answer).Sub(0, sizeof(VOLUME_DISK_EXTENTS)));
        throw RequestFailed{ERROR_MORE_DATA};
    }
    request.Answer(answer);
    return true;
}

Volume& AddVolume(Drive& drive, const VolumeSetup& setup, const Partition& partition) {
    const uint32_t number = PartitionsOf(drive).Add(partition).number;
    return drive.computer.Add<Volume>(setup, std::vector{Extent{&drive, number}});
}

}  // namespace ostrivan::sim
