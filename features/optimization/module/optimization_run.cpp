// The optimization run: with TRIM on, a file takes each NTFS volume's free space and is deleted again, which makes
// Windows tell the drive that all of that space is unused.
#include <algorithm>

#include "common/drive_layout.h"
#include "common/thread.h"
#include "features/optimization/module/rudmere.h"
#include "platform/clock.h"

// The steps of the run log in the run's name. A client may start runs as often as it likes, and one that is refused at
// once ends at once: the lines are counted for it (interfaces/log/logger.h).
#define RUN_SITE LOG_SITE_AS("Rudmere::_ExecutePO")
#define LOG_RUN(level, message) LOG_REPEATABLE_AT(RUN_SITE, level, message)

namespace ostrivan::optimization {
namespace {

// Percentages, each reported when the step is reached.
constexpr int kStarted = 10;
constexpr int kTrimChecked = 20;
constexpr int kLockChecked = 30;
constexpr int kIdentified = 40;
constexpr int kVolumesStarted = 50;
constexpr int kVolumesDone = 90;
constexpr int kFinished = 100;

// Windows sends the TRIM commands a little after the deletion.
constexpr std::chrono::milliseconds kTrimTime{3000};

Error Refuse(Error error, const wchar_t* reason, uint8_t disk) {
    LOG_REPEATABLE_AT(RUN_SITE, kLogError, reason << L" [" << disk << L"]");
    return error;
}

}  // namespace

void Rudmere::StartRun(uint8_t disk) {
    if (runThread_.joinable()) runThread_.join();
    runThread_ = Thread([this, disk] { Guard(LOG_SITE, [&] { _ExecutePO(disk); }); });
}

void Rudmere::_ExecutePO(uint8_t disk) {
    std::string serial;
    RudmereFeatMsg reply{.diskIndex = disk};
    reply.error = Guard(LOG_SITE, Error::kFailed, [&] { return RunWithTrim(disk, serial); });

    if (reply.error == Error::kNone || reply.error == Error::kSomeVolumesFailed) {
        _RecordLastPerformedDate(serial);
        reply.kind = ReplyKind::kRunFinished;
        reply.lastRunDate = LastPerformedDate(serial);
    }
    ReportProgress(disk, kFinished);
    Reply(reply);
}

Error Rudmere::RunWithTrim(uint8_t disk, std::string& serial) {
    IDIM* disks = Disks();
    ISysInfoManager* system = CommonObjs()->GetSIM();
    if (!disks || !system) {
        LOG_RUN(kLogError, L"Failed to get disk/system info");
        return Error::kFailed;
    }
    if (disk >= disks->GetDiskCount()) return Refuse(Error::kFailed, L"Invalid device index", disk);

    const bool trimWasOn = system->IsOSTrimEnabled();
    if (!trimWasOn && !system->SetOSTrim(true)) {
        LOG_RUN(kLogError, L"Unable to enable TRIM.");
        return Error::kFailed;
    }
    const ScopeExit restoreTrim([&] {
        if (!trimWasOn && !system->SetOSTrim(false)) LOG_RUN(kLogInfo, L"Unable to disable TRIM.");
    });

    if (const Error error = CheckDrive(disk); error != Error::kNone) return error;
    const Owned<IDIComm> info = NewDiskRecord(disk);
    if (!info) return Refuse(Error::kNoDiskInfo, L"Failed to Retrieve disk info", disk);
    if (_IsDynamicDisk(info->GetPhysicalDriveNumber())) return Refuse(Error::kDynamicDisk, L"Dynamic disk", disk);

    serial = info->GetSerialNumber();
    return OptimizeVolumes(disk, *info->GetVolumes());
}

Error Rudmere::CheckDrive(uint8_t disk) {
    ReportProgress(disk, kStarted);
    if (!OnDrive(disk, &ISendral::RetrieveDiskInfo)) {
        return Refuse(Error::kNoDiskInfo, L"Failed to Retrieve disk info", disk);
    }

    // Each check is reported, passed or not.
    const auto ask = [&](bool (ISendral::*question)(), int percent) {
        const bool answer = OnDrive(disk, question);
        ReportProgress(disk, percent);
        return answer;
    };
    if (!ask(&ISendral::IsTrimSupported, kTrimChecked)) {
        return Refuse(Error::kNoTrimSupport, L"Disk not support TRIM", disk);
    }
    if (ask(&ISendral::IsLocked, kLockChecked)) return Refuse(Error::kLocked, L"Disk security locked", disk);
    if (!ask(&ISendral::DoDiskIdentify, kIdentified)) {
        return Refuse(Error::kNotIdentified, L"Failed to identify disk", disk);
    }
    return Error::kNone;
}

Error Rudmere::OptimizeVolumes(uint8_t disk, const std::vector<VolumeRecord>& volumes) {
    int progress = kVolumesStarted;
    int passes = 0;
    int failures = 0;
    ReportProgress(disk, progress);
    for (const VolumeRecord& volume : volumes) {
        if (IsNtfs(volume)) ++(OptimizeVolume(volume.driveLetter) ? passes : failures);
        progress += (kVolumesDone - kVolumesStarted) / static_cast<int>(volumes.size());
        ReportProgress(disk, progress);
    }
    ReportProgress(disk, kVolumesDone);

    if (passes == 0) {
        LOG_RUN(kLogError, L"All failed : PO fail count [" << failures << L"]");
        return Error::kFailed;
    }
    if (failures == 0) return Error::kNone;
    LOG_RUN(kLogError, L"Complete with error : PO fail count [" << failures << L"], pass count [" << passes << L"]");
    return Error::kSomeVolumesFailed;
}

bool Rudmere::OptimizeVolume(const std::wstring& letter) {
    business_->DeleteTempfiles(letter.c_str());  // what a run that was cut short has left
    const bool filled = business_->CreateFilesAndFlushInVolume(letter.c_str());
    const bool emptied = business_->DeleteTempfiles(letter.c_str());
    if (filled && !emptied) LOG_RUN(kLogError, L"Failed to delete the fill file of volume [" << letter << L"]");
    platform::Clock().Sleep(kTrimTime);
    return filled && emptied;
}

void Rudmere::ReportProgress(uint8_t disk, int percent) {
    Reply({.kind = ReplyKind::kProgress, .progress = static_cast<uint8_t>(percent), .diskIndex = disk});
}

// A disk that cannot be asked counts as a basic one.
bool Rudmere::_IsDynamicDisk(uint32_t physicalDrive) const {
    const std::wstring path = L"\\\\.\\PHYSICALDRIVE" + std::to_wstring(physicalDrive);
    const platform::Device disk(path, platform::kReadWrite);
    if (!disk) {
        LOG_REFUSAL(L"IsDynamicDisk : Failed to CreateFileA at volume [" << path << L"] with err [" << GetLastError()
                                                                         << L"]");
        return false;
    }
    const auto layout = ReadDriveLayout(disk);
    if (!layout) {
        LOG_REFUSAL(L"IsDynamicDisk : Fail to DeviceIoControl - IOCTL_DISK_GET_DRIVE_LAYOUT_EX with err ["
                    << GetLastError() << L"]");
        return false;
    }
    return std::ranges::any_of(layout->entries, [](const PARTITION_INFORMATION_EX& entry) {
        return entry.PartitionNumber != 0 && IsDynamicPartition(entry);
    });
}

}  // namespace ostrivan::optimization
