// Overwriting a bad sector makes the drive replace it, and destroys what it held. So a sector is written only when the
// drive that was scanned has just failed to read it again, while this recovery has the disk to itself: no other
// feature's request comes between, and the file system of the volume that holds the sector is locked and dismounted.
#include <map>

#include "common/disk_claim.h"
#include "common/guard.h"
#include "common/volume_lock.h"
#include "features/diagnosis/manager/diagnosis_manager.h"

namespace ostrivan {
namespace {

constexpr int kUnreadable = 0;
constexpr int kNotGuarded = -1;

// The volumes of one disk, each locked when a sector on it is first to be written, until the recovery ends.
class VolumeGuard {
public:
    explicit VolumeGuard(const IDIComm& disk) : disk_(disk) {}

    // Whether no file system but a locked one can reach the byte at `offset`.
    bool Covers(uint64_t offset) {
        const std::vector<VolumeRecord>* volumes = disk_.GetVolumes();
        if (!volumes) return true;
        for (const VolumeRecord& volume : *volumes) {
            if (Holds(volume, offset) && !Lock(volume)) return false;
        }
        return true;
    }

private:
    // A volume whose place on the disk is not known is taken to hold every sector.
    bool Holds(const VolumeRecord& volume, uint64_t offset) const {
        if (volume.extentLength != 0) {
            return offset >= volume.startingOffset && offset - volume.startingOffset < volume.extentLength;
        }
        const std::vector<DiskPartitionRecord>* partitions = disk_.GetPartitions();
        if (!partitions) return true;
        for (const DiskPartitionRecord& partition : *partitions) {
            if (partition.partitionNumber != volume.partitionNumber) continue;
            return offset >= partition.startingOffset && offset - partition.startingOffset < partition.partitionLength;
        }
        return true;
    }

    bool Lock(const VolumeRecord& volume) {
        if (volume.driveLetter.empty()) return false;
        const wchar_t letter = volume.driveLetter[0];
        const auto [held, isNew] = locks_.try_emplace(letter, letter);
        if (isNew && !held->second) {
            LOG_ERROR(L"Failed to lock volume " << letter << L":, err " << GetLastError()
                                                << L", its sectors are not written");
        }
        return static_cast<bool>(held->second);
    }

    const IDIComm& disk_;
    std::map<wchar_t, VolumeLock> locks_;
};

}  // namespace

int32_t DiagnosisManager::RecovReadScanErr(int32_t disk) {
    return Guard(LOG_SITE, kFailure, [&] {
        currentDisk_ = disk;
        IKivDevIndex* device = DeviceOf(disk);
        const auto writer = CreateCommandObject<IKivDevDMAWrite>(kivManager_, device);
        BadSectors list = readScanErrors_.Get(disk);
        if (!writer || list.wasDropped) return kFailure;
        if (list.errors.empty()) return kSuccess;

        const int result = RewriteBadSectors(*device, *writer, list);
        readScanErrors_.Set(disk, std::move(list));
        return result;
    });
}

// kSuccess, kUnreadable, or kFailure when that cannot be told. A drive that is busy or aborts a command fails a good
// sector too, so the sector must fail before and after a good read of LBA 0, which every scan has been able to read.
int DiagnosisManager::ReadAgain(IKivDevDMARead& reader, const Medium& medium, uint64_t lba) {
    const auto read = [&](uint64_t sector) {
        const int result = ReadSectors(reader, medium, sector, 1);
        return result == kSuccess || result == kFailure ? result : kUnreadable;
    };
    if (const int result = read(lba); result != kUnreadable) return result;
    return read(0) == kSuccess ? read(lba) : kFailure;
}

int DiagnosisManager::RewriteBadSectors(IKivDevIndex& device, IKivDevDMAWrite& writer, BadSectors& list) const {
    if (!dim_) return kFailure;
    const DiskClaim claim(*dim_, static_cast<uint8_t>(currentDisk_));
    const Owned<IDIComm> disk(dim_->GetNewDiskInfo_Common(currentDisk_));
    if (!claim || !disk) return kFailure;

    const auto reader = CreateCommandObject<IKivDevDMARead>(kivManager_, &device);
    const std::optional<Medium> medium = reader ? IdentifyMedium(device, *reader) : std::nullopt;
    if (!medium) return kFailure;
    if (*medium != list.medium) {
        LOG_ERROR(L"Another drive is at disk index " << currentDisk_.load() << L", its error list is dropped");
        list = {.wasDropped = true};
        return kFailure;
    }
    // A locked drive refuses to read its good sectors too.
    if (bool locked = false; RetrieveLockState(device, locked) && locked) return kFailure;

    VolumeGuard volumes(*disk);
    int outcome = kSuccess;
    for (DIS_ExecResult& error : list.errors) {
        if (!error.NeedsRecovery()) continue;
        // The volume is locked, and so flushed, before the sector is read again: what the file system still had to
        // write there must not land between the read that finds the sector bad and the zeros.
        const uint64_t sectorSize = medium->geometry.sectorSize;
        int result = volumes.Covers(error.lba * sectorSize) ? ReadAgain(*reader, *medium, error.lba) : kNotGuarded;
        if (result == kUnreadable) result = writer.ExecDMAWrite(error.lba, 1, sectorSize);
        if (result == kFailure) return kFailure;
        error.state = result == kSuccess ? DIS_State::kRecovered : DIS_State::kRecoveryFailed;
        if (result != kSuccess) outcome = kDiagnosisNotAllRecovered;
    }
    return outcome;
}

}  // namespace ostrivan
