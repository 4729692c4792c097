// A volume of the simulated computer. It has none until a test adds them:
//
//     auto& data = sim::AddVolume(drive, {.letter = L'D', .label = L"Data"}, {.length = 10 * sim::kGiB});
//
// Its files are real: while the volume exists, its drive letter leads to a scratch folder of its own, for this process
// and all others of the Wine prefix. (C: stays the prefix's own drive.) Its size and free space are simulated, and
// writing files does not change them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/volumes.h"
#include "sim/computer.h"
#include "sim/partitions.h"

namespace ostrivan::sim {

struct VolumeSetup {
    wchar_t letter = 0;  // in upper case; 0 for none
    std::wstring label;
    std::wstring fileSystem = L"NTFS";
    uint64_t usedBytes = 0;
    uint32_t clusterBytes = 4096;
    UINT driveType = DRIVE_FIXED;
    DWORD fileSystemFlags = 0;
    uint32_t protectionStatus = 0;  // BitLocker's: 0 off, 1 on, 2 unknown (locked)
    std::vector<std::wstring> mountFolders;
    // The errors with which the queries fail. An unformatted volume has ERROR_INVALID_PARAMETER for its information.
    DWORD informationError = ERROR_SUCCESS;
    DWORD spaceError = ERROR_SUCCESS;
    // With which FSCTL_LOCK_VOLUME fails, as while a program has a file open on the volume.
    DWORD lockError = ERROR_SUCCESS;
};

// A whole partition that a volume lies on. The volume follows when the partition is resized.
struct Extent {
    Drive* drive;
    uint32_t partitionNumber;
};

// Hold the volume's lock to change its fields while the product runs.
class Volume final : public Device, public VolumeSetup {
public:
    // Several extents make a spanned volume; an optical drive's volume has none.
    Volume(Computer& computer, const VolumeSetup& setup, std::vector<Extent> extents = {});
    ~Volume() override;

    const std::vector<Extent> extents;
    const uint32_t id;
    const std::wstring guidPath;  // "\\?\Volume{...}\"

    // What CompressedSize says of a file, by its path in lower case; of any other file, its length. Set it before the
    // product looks: every file of a walk is asked about, so it is read without the lock.
    std::map<std::wstring, uint64_t> compressedSizes;
    // The lengths that SetFileLength granted. The real files stay as short as they were.
    std::vector<uint64_t> fileLengths;
    // Free space that SetFileLength cannot have, as if the file system needed it for itself.
    uint64_t unallocatableBytes = 0;
    // Whether a handle holds FSCTL_LOCK_VOLUME, and how often the file system was dismounted.
    bool locked = false;
    int dismounts = 0;

    uint64_t TotalBytes() const;
    uint64_t FreeBytes() const;
    void SetFreeBytes(uint64_t bytes);

    // Where its files lie, also when it has no letter; without a trailing backslash.
    const std::wstring& Folder() const { return folder_; }

    bool AnswersTo(const std::wstring& path) const override;
    bool IsPresent() const override;

    // A request of the simulator's own, answered with `id`: tells which volume a handle belongs to.
    static constexpr DWORD kQueryId = CTL_CODE(FILE_DEVICE_FILE_SYSTEM, 0xF00, METHOD_BUFFERED, FILE_ANY_ACCESS);

private:
    void MountScratchFolder();
    bool AnswerDeviceNumber(ControlRequest& request) const;
    bool AnswerExtents(ControlRequest& request) const;
    void AnswerLocking();

    const std::wstring lowerDevicePath_;  // the GUID path as AnswersTo is asked for it
    std::wstring folder_;
    std::wstring ownedFolder_;
};

// Adds a partition to the drive, by default over all the room that is left, and a volume on it.
Volume& AddVolume(Drive& drive, const VolumeSetup& setup, const Partition& partition = {});

}  // namespace ostrivan::sim
