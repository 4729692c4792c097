// The volumes that Windows knows: their names, mount paths, labels, file systems and space.
//
// A `root` is a drive root such as "D:\" or a volume GUID path, "\\?\Volume{...}\", with its backslash. A failure gives
// nothing, and the thread's last error says why. Any thread may call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices.h"

namespace ostrivan::platform {

struct VolumeNames {
    std::vector<std::wstring> names;  // volume GUID paths
    // What broke the walk off after `names`; with none, it could not even start.
    DWORD error = ERROR_SUCCESS;
};

struct VolumeInformation {
    std::wstring label;
    std::wstring fileSystem;
    DWORD flags = 0;  // FILE_SUPPORTS_SPARSE_FILES, ...
};

// The free bytes are those of the whole volume, whatever the caller's quota.
struct VolumeSpace {
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
};

struct VolumeClusters {
    uint64_t bytesPerCluster = 0;
    uint32_t freeClusters = 0;
};

struct IVolumes {
    // The drive letters in use, in upper case and in alphabetical order.
    virtual std::wstring DriveLetters() = 0;
    virtual VolumeNames Enumerate() = 0;
    // The device behind a name such as "Volume{...}" or "D:": "\Device\HarddiskVolume3", "\Device\CdRom0".
    virtual std::optional<std::wstring> DosDeviceTarget(const std::wstring& name) = 0;
    // The drive roots and folders where a volume is mounted, each with its backslash.
    virtual std::optional<std::vector<std::wstring>> MountPaths(const std::wstring& volumeGuidPath) = 0;
    virtual std::wstring SystemDirectory() = 0;

    virtual UINT DriveType(const std::wstring& root) = 0;  // DRIVE_FIXED, ...
    virtual std::optional<VolumeInformation> Information(const std::wstring& root) = 0;
    virtual std::optional<VolumeInformation> InformationByHandle(const Device& volume) = 0;
    virtual std::optional<VolumeSpace> Space(const std::wstring& root) = 0;
    virtual std::optional<VolumeClusters> Clusters(const std::wstring& root) = 0;

    // Of a file or folder below a `root` of either form.
    virtual std::optional<DWORD> Attributes(const std::wstring& path) = 0;
    // The bytes that a compressed or sparse file really takes.
    virtual std::optional<uint64_t> CompressedSize(const std::wstring& path) = 0;
    // Allocates, without writing, an ordinary file of that length; ERROR_DISK_FULL when the volume has no room.
    virtual bool SetFileLength(HANDLE file, uint64_t length) = 0;

protected:
    ~IVolumes() = default;
};

extern "C" IVolumes* GetPlatformVolumes();

inline IVolumes& Volumes() {
    return *GetPlatformVolumes();
}

// "D:\"
inline std::wstring DriveRoot(wchar_t letter) {
    return {letter, L':', L'\\'};
}

// "\\.\D:", the path by which the volume is opened as a `Device`.
inline std::wstring VolumeDevicePath(wchar_t letter) {
    return std::wstring(L"\\\\.\\") + letter + L':';
}

}  // namespace ostrivan::platform
