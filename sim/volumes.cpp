/*
 * Answers the platform's questions about volumes from the Volume objects that register here. Most
 * queries pass a path to Holding, which picks the volume by GUID path or drive letter, and then
 * read that volume's fields. The registry's mutex guards only the list and the GUID index, while a
 * volume's own lock guards its label, space and protection status. Volumes are not taken out
 * again: absent ones are filtered by IsPresent, so a registered object must live as long as the
 * registry is asked.
 */
#include "sim/volumes.h"

#include <algorithm>

#include "common/text.h"
#include "sim/folder_security.h"

namespace ostrivan::sim {
namespace {

constexpr std::wstring_view kLongPathPrefix = L"\\\\?\\";

// Returns a bare nullopt, which converts to whatever optional the calling query returns.
std::nullopt_t Fail(DWORD error) {
    SetLastError(error);
    return std::nullopt;
}

std::wstring WithoutLongPathPrefix(const std::wstring& path) {
    return path.starts_with(kLongPathPrefix) ? path.substr(kLongPathPrefix.size()) : path;
}

// Wine caches which folder is which drive, so just after a volume has come or gone it may name a file with the wrong
// letter. Only the rest of the path can be trusted.
bool HoldsFile(const Volume& volume, HANDLE file) {
    wchar_t buffer[MAX_PATH] = {};
    GetFinalPathNameByHandleW(file, buffer, MAX_PATH, VOLUME_NAME_DOS);
    const std::wstring path = buffer;
    // For "\\?\E:\a\b.txt" and a volume in "D:" this gives "D:\a\b.txt". Without a colon rfind
    // gives npos, npos + 1 is 0, and the whole path is appended.
    const std::wstring candidatePath = volume.Folder() + path.substr(path.rfind(L':') + 1);
    // Opened with no access rights, so the sharing mode of the handle that is already open does
    // not get in the way.
    const Handle candidate(CreateFileW(candidatePath.c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Several volumes may have a file at the same relative path, so the file index decides.
    return candidate && FileIndexOf(candidate.get()) == FileIndexOf(file);
}

std::optional<platform::VolumeInformation> InformationOf(const Volume* volume) {
    if (!volume) return Fail(ERROR_PATH_NOT_FOUND);
    const auto lock = volume->Lock();
    if (volume->informationError != ERROR_SUCCESS) return Fail(volume->informationError);
    return platform::VolumeInformation{volume->label, volume->fileSystem, volume->fileSystemFlags};
}

std::optional<platform::VolumeSpace> SpaceOf(const Volume* volume) {
    if (!volume) return Fail(ERROR_PATH_NOT_FOUND);
    // TotalBytes and FreeBytes lock the extents' drives while this lock is held, so the order is
    // volume first, then drive.
    const auto lock = volume->Lock();
    if (volume->spaceError != ERROR_SUCCESS) return Fail(volume->spaceError);
    return platform::VolumeSpace{volume->TotalBytes(), volume->FreeBytes()};
}

}  // namespace

void Volumes::Register(Volume& volume) {
    const std::lock_guard lock(mutex_);
    volumes_.push_back(&volume);
    // The key must be formed as Holding forms its root, trailing backslash included, or lookups by
    // GUID path miss.
    byGuid_[ToUpper(WithoutLongPathPrefix(volume.guidPath))] = &volume;
}

// The result is a snapshot: the mutex is released on return, and a volume may go absent while the
// caller still works through the list.
std::vector<Volume*> Volumes::Present() const {
    const std::lock_guard lock(mutex_);
    std::vector<Volume*> present;
    std::ranges::copy_if(volumes_, std::back_inserter(present), &Volume::IsPresent);
    return present;
}

// Only the root is copied, since each file of a walk is asked about.
Volume* Volumes::Holding(const std::wstring& path) const {
    std::wstring_view rest = path;
    if (rest.starts_with(kLongPathPrefix)) rest.remove_prefix(kLongPathPrefix.size());
    // "\\?\d:\x\y.txt" gives "D:\". A bare "D:" gives the same, because find returns npos and
    // substr then takes everything; DosDeviceTarget relies on that.
    const std::wstring root = ToUpper(rest.substr(0, rest.find(L'\\'))) + L'\\';

    const std::lock_guard lock(mutex_);
    if (const auto named = byGuid_.find(root); named != byGuid_.end()) {
        // A known GUID path settles the answer, so an absent volume gives null without a look at
        // the letters.
        return named->second->IsPresent() ? named->second : nullptr;
    }
    for (Volume* volume : volumes_) {
        // Presence is part of the match, so an absent volume does not hide a later one with the
        // same letter.
        if (volume->letter && root == platform::DriveRoot(volume->letter) && volume->IsPresent()) return volume;
    }
    return nullptr;
}

std::wstring Volumes::DriveLetters() {
    std::wstring letters;
    for (const Volume* volume : Present()) {
        if (volume->letter) letters += volume->letter;
    }
    // Present goes by the order of adding, so the letters need sorting.
    std::ranges::sort(letters);
    return letters;
}

platform::VolumeNames Volumes::Enumerate() {
    platform::VolumeNames found{.error = enumerationError};
    for (const Volume* volume : Present()) {
        // With an error set and enumeratedBeforeError at 2, three present volumes yield two names
        // and the error. With only one present, its name is returned and the error still goes with
        // it.
        if (found.error != ERROR_SUCCESS && found.names.size() == enumeratedBeforeError) break;
        found.names.push_back(volume->guidPath);
    }
    return found;
}

std::optional<std::wstring> Volumes::DosDeviceTarget(const std::wstring& name) {
    if (dosDeviceError != ERROR_SUCCESS) return Fail(dosDeviceError);
    // Checked before Holding, which would cut "D:\x" down to its root and find a volume.
    if (Contains(name, L"\\")) return Fail(ERROR_INVALID_NAME);
    const Volume* volume = Holding(name);
    if (!volume) return Fail(ERROR_FILE_NOT_FOUND);
    const wchar_t* kind = volume->driveType == DRIVE_CDROM ? L"\\Device\\CdRom" : L"\\Device\\HarddiskVolume";
    return kind + std::to_wstring(volume->id);
}

std::optional<std::vector<std::wstring>> Volumes::MountPaths(const std::wstring& volumeGuidPath) {
    const Volume* volume = Holding(volumeGuidPath);
    // Holding also accepts a drive letter or a path below the root, so the comparison lets through
    // only the exact GUID path, in its own case and with its trailing backslash.
    if (!volume || volumeGuidPath != volume->guidPath) return Fail(ERROR_INVALID_NAME);
    std::vector<std::wstring> paths = volume->mountFolders;
    if (volume->letter) paths.insert(paths.begin(), platform::DriveRoot(volume->letter));
    return paths;
}

UINT Volumes::DriveType(const std::wstring& root) {
    const Volume* volume = Holding(root);
    return volume ? volume->driveType : DRIVE_NO_ROOT_DIR;
}

std::optional<platform::VolumeInformation> Volumes::Information(const std::wstring& root) {
    // Holding would accept "D:" as well, so the missing backslash has to be refused here; Space
    // makes no such check.
    if (!root.ends_with(L'\\')) return Fail(ERROR_INVALID_NAME);
    return InformationOf(Holding(root));
}

std::optional<platform::VolumeInformation> Volumes::InformationByHandle(const platform::Device& volume) {
    uint32_t id = 0;
    // The device itself tells its volume's id, so this works without a path. An id that is no
    // longer among the present volumes ends as ERROR_PATH_NOT_FOUND.
    if (!volume.Query(Volume::kQueryId, id)) return {};
    const std::vector<Volume*> present = Present();
    const auto found = std::ranges::find(present, id, &Volume::id);
    return InformationOf(found == present.end() ? nullptr : *found);
}

std::optional<platform::VolumeSpace> Volumes::Space(const std::wstring& root) {
    return SpaceOf(Holding(root));
}

std::optional<platform::VolumeClusters> Volumes::Clusters(const std::wstring& root) {
    const Volume* volume = Holding(root);
    const auto space = SpaceOf(volume);
    // SpaceOf fails for a null volume, so past this line the volume can be dereferenced.
    if (!space) return {};
    return platform::VolumeClusters{volume->clusterBytes,
                                    static_cast<uint32_t>(space->freeBytes / volume->clusterBytes)};
}

std::optional<DWORD> Volumes::Attributes(const std::wstring& path) {
    const Volume* volume = Holding(path);
    if (!volume) return Fail(ERROR_PATH_NOT_FOUND);
    const bool byGuid = path.starts_with(volume->guidPath);
    // The GUID path is replaced by the folder where the files really lie: with the letter D,
    // "\\?\Volume{...}\a.txt" becomes "D:\a.txt". Other paths are used unchanged.
    const std::wstring realPath = byGuid ? volume->Folder() + L'\\' + path.substr(volume->guidPath.size()) : path;
    const DWORD attributes = GetFileAttributesW(realPath.c_str());
    // GetFileAttributesW has already set the last error, so Fail is not used.
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    return attributes;
}

std::optional<uint64_t> Volumes::CompressedSize(const std::wstring& path) {
    if (const Volume* volume = Holding(path); volume && !volume->compressedSizes.empty()) {
        // Keys have no long-path prefix: "\\?\D:\A.bin" is looked up as "d:\a.bin".
        const auto known = volume->compressedSizes.find(ToLower(WithoutLongPathPrefix(path)));
        if (known != volume->compressedSizes.end()) return known->second;
    }
    WIN32_FILE_ATTRIBUTE_DATA file{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file)) return {};
    // The high half is widened before the shift, since 32 bits cannot be shifted by 32: high 1 and
    // low 5 give 4294967301.
    return uint64_t{file.nFileSizeHigh} << 32 | file.nFileSizeLow;
}

bool Volumes::SetFileLength(HANDLE file, uint64_t length) {
    const std::vector<Volume*> present = Present();
    const auto found = std::ranges::find_if(present, [&](const Volume* volume) { return HoldsFile(*volume, file); });
    if (found == present.end()) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return false;
    }
    Volume* volume = *found;
    const auto lock = volume->Lock();
    const uint64_t free = volume->FreeBytes();
    // With 1000 bytes free and 300 unallocatable, lengths up to 700 are granted. The min keeps the
    // subtraction from wrapping: with 1500 unallocatable only length 0 passes.
    if (length > free - std::min(free, volume->unallocatableBytes)) {
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    // Granting takes nothing from the free space, so the next request is measured against the same
    // amount.
    volume->fileLengths.push_back(length);
    return true;
}

platform::ProtectionAnswer Volumes::QueryProtection(wchar_t driveLetter) {
    if (encryptionQueryFailure) return {.failure = encryptionQueryFailure};
    const Volume* volume = Holding(platform::DriveRoot(driveLetter));
    // An unknown letter is no failure: the answer just carries no status.
    if (!volume) return {};
    const auto lock = volume->Lock();
    return {.statuses = {volume->protectionStatus}};
}

Volumes& VolumesOf(Computer& computer) {
    return computer.Component<Volumes>();
}

extern "C" platform::IVolumes* GetPlatformVolumes() {
    return &VolumesOf(Computer::Current());
}

// The same component as GetPlatformVolumes returns, so protection is read from the volumes
// registered there.
extern "C" platform::IVolumeEncryption* GetPlatformVolumeEncryption() {
    return &VolumesOf(Computer::Current());
}

}  // namespace ostrivan::sim
