#include "platform/volumes.h"

#include <cwchar>

namespace ostrivan::platform {
namespace {

constexpr DWORD kNameLength = MAX_PATH + 1;

void CloseVolumeSearch(HANDLE search) {
    FindVolumeClose(search);
}

// `query` is GetVolumeInformationW or GetVolumeInformationByHandleW.
template <class Query, class Volume>
std::optional<VolumeInformation> ReadInformation(Query query, Volume volume) {
    wchar_t label[kNameLength] = {};
    wchar_t fileSystem[kNameLength] = {};
    DWORD flags = 0;
    if (!query(volume, label, kNameLength, nullptr, nullptr, &flags, fileSystem, kNameLength)) return {};
    return VolumeInformation{label, fileSystem, flags};
}

class WindowsVolumes final : public IVolumes {
public:
    std::wstring DriveLetters() override {
        const DWORD inUse = GetLogicalDrives();
        std::wstring letters;
        for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
            if (inUse >> (letter - L'A') & 1) letters += letter;
        }
        return letters;
    }

    VolumeNames Enumerate() override {
        wchar_t name[MAX_PATH] = {};
        const UniqueHandle<HANDLE, CloseVolumeSearch> search(FindFirstVolumeW(name, MAX_PATH));
        if (!search) return {.error = GetLastError()};

        VolumeNames found;
        do {
            found.names.emplace_back(name);
        } while (FindNextVolumeW(search.get(), name, MAX_PATH));
        if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) found.error = error;
        return found;
    }

    std::optional<std::wstring> DosDeviceTarget(const std::wstring& name) override {
        wchar_t target[MAX_PATH] = {};
        if (QueryDosDeviceW(name.c_str(), target, MAX_PATH) == 0) return {};
        return target;
    }

    std::optional<std::vector<std::wstring>> MountPaths(const std::wstring& volumeGuidPath) override {
        DWORD length = kNameLength;
        std::vector<wchar_t> list(length);
        while (!GetVolumePathNamesForVolumeNameW(volumeGuidPath.c_str(), list.data(), length, &length)) {
            if (GetLastError() != ERROR_MORE_DATA || length <= list.size()) return {};
            list.assign(length, L'\0');
        }
        std::vector<std::wstring> paths;
        for (const wchar_t* path = list.data(); *path; path += std::wcslen(path) + 1) paths.emplace_back(path);
        return paths;
    }

    std::wstring SystemDirectory() override {
        wchar_t folder[kNameLength] = {};
        GetSystemDirectoryW(folder, kNameLength);
        return folder;
    }

    UINT DriveType(const std::wstring& root) override { return GetDriveTypeW(root.c_str()); }

    std::optional<VolumeInformation> Information(const std::wstring& root) override {
        return ReadInformation(GetVolumeInformationW, root.c_str());
    }

    std::optional<VolumeInformation> InformationByHandle(const Device& volume) override {
        return ReadInformation(GetVolumeInformationByHandleW, volume.get());
    }

    std::optional<VolumeSpace> Space(const std::wstring& root) override {
        ULARGE_INTEGER total{};
        ULARGE_INTEGER free{};
        if (!GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, &free)) return {};
        return VolumeSpace{total.QuadPart, free.QuadPart};
    }

    std::optional<VolumeClusters> Clusters(const std::wstring& root) override {
        DWORD sectorsPerCluster = 0;
        DWORD bytesPerSector = 0;
        DWORD free = 0;
        DWORD total = 0;
        if (!GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &free, &total)) return {};
        return VolumeClusters{uint64_t{sectorsPerCluster} * bytesPerSector, free};
    }

    std::optional<DWORD> Attributes(const std::wstring& path) override {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return {};
        return attributes;
    }

    std::optional<uint64_t> CompressedSize(const std::wstring& path) override {
        // INVALID_FILE_SIZE is also a possible low half, so only the last error tells a failure.
        SetLastError(ERROR_SUCCESS);
        DWORD high = 0;
        const DWORD low = GetCompressedFileSizeW(path.c_str(), &high);
        if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return {};
        return uint64_t{high} << 32 | low;
    }

    bool SetFileLength(HANDLE file, uint64_t length) override {
        const LARGE_INTEGER end{.QuadPart = static_cast<LONGLONG>(length)};
        return SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    }
};

constinit WindowsVolumes windowsVolumes;

}  // namespace

IVolumes* GetPlatformVolumes() {
    return &windowsVolumes;
}

}  // namespace ostrivan::platform
