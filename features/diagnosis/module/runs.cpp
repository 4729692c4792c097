// The three kinds of run: starting each, and what its thread does.
#include "common/disk_geometry.h"
#include "features/diagnosis/module/yelvan.h"
#include "platform/volumes.h"

namespace ostrivan {
namespace {

// Of the last NTFS volume with room to spare; empty when there is none.
std::wstring RootForTestFile(const std::vector<VolumeRecord>& volumes) {
    std::wstring root;
    for (const VolumeRecord& volume : volumes) {
        const bool hasRoom = volume.fileSystem == L"NTFS" && volume.freeBytes > kIntegrityFileBytes;
        if (hasRoom && !volume.driveLetter.empty()) root = platform::DriveRoot(volume.driveLetter.front());
    }
    return root;
}

DISOutcome OutcomeOf(const std::vector<DIS_RESULT>& errors) {
    return errors.empty() ? DISOutcome::kGood : DISOutcome::kErrorsFound;
}

}  // namespace

Yelvan::Reply Yelvan::_StartReadScan(uint32_t disk, bool fresh) {
    const Owned<IDIComm> record = PrepareRun(disk);
    if (!record) return std::nullopt;
    // The record of a further NVMe namespace has the size of the first. A size that is not known fails the scan.
    const DiskGeometry geometry = ReadDiskGeometry(record->GetPhysicalDriveNumber()).value_or(DiskGeometry());
    // A position serves once: only another pause saves one again.
    const auto saved = scanResumePosition_.extract(disk);
    diagnosisManager_->SetScanRange(geometry.sectorCount, saved && !fresh ? saved.mapped() : 0);
    return StartRun(LOG_SITE_AS("Yelvan::_ReadScanThread"),
                    {.kind = DISResponse::kReadScanEnded, .runKind = RunKind::kReadScan, .disk = disk},
                    [=, this](YelvanFeatMsg& endEvent) { _ReadScanThread(disk, endEvent); });
}

Yelvan::Reply Yelvan::_StartIntegrityCheck(uint32_t disk) {
    const Owned<IDIComm> record = PrepareRun(disk);
    if (!record) return std::nullopt;
    const std::wstring root = RootForTestFile(*record->GetVolumes());
    return StartRun(LOG_SITE_AS("Yelvan::_IntegrityCheckThread"),
                    {.kind = DISResponse::kIntegrityCheckEnded, .runKind = RunKind::kIntegrityCheck, .disk = disk},
                    [=, this](YelvanFeatMsg& endEvent) { _IntegrityCheckThread(disk, root, endEvent); });
}

Yelvan::Reply Yelvan::_StartSelfTest(uint32_t disk, bool extended) {
    if (!PrepareRun(disk)) return std::nullopt;
    const RunKind kind = extended ? RunKind::kExtendedTest : RunKind::kShortTest;
    return StartRun(LOG_SITE_AS("Yelvan::_SelfTestThread"),
                    {.kind = DISResponse::kSelfTestEnded, .runKind = kind, .disk = disk},
                    [=, this](YelvanFeatMsg& endEvent) { _SelfTestThread(disk, extended, endEvent); });
}

// Selects the disk. Null for a disk that is not known, and while a run goes on: waiting for it would hold up the
// request that stops it.
Owned<IDIComm> Yelvan::PrepareRun(uint32_t disk) {
    if (isRunning_) {
        LOG_REFUSAL(L"Refused to start a run while one goes on");
        return nullptr;
    }
    if (runThread_.joinable()) runThread_.join();  // it has ended its run, and is sending the end event
    Owned<IDIComm> record = NewDiskRecord(disk);
    if (record) SelectDisk(*diagnosisManager_, disk);
    return record;
}

// The end event is sent whatever happens, and says "failed" unless the run says otherwise.
Yelvan::Reply Yelvan::StartRun(const LogSite& site, YelvanFeatMsg endEvent, std::function<void(YelvanFeatMsg&)> run) {
    endEvent.outcome = DISOutcome::kFailed;
    runKind_ = endEvent.runKind;
    interruption_ = Interruption::kNone;
    events_.Close();

    isRunning_ = true;
    ScopeExit notStarted([&] { isRunning_ = false; });
    // The run's progress and its end are for whoever started it.
    runThread_ = Thread([this, site, endEvent, run = std::move(run)]() mutable {
        const auto body = [&] { run(endEvent); };
        if (!Guard(site, body, {.before = L"std exception"})) endEvent.outcome = DISOutcome::kFailed;
        isRunning_ = false;
        SendEvent(endEvent);
    });
    notStarted.Dismiss();
    return YelvanFeatMsg{.kind = DISResponse::kStarted, .disk = endEvent.disk};
}

void Yelvan::_ReadScanThread(uint32_t disk, YelvanFeatMsg& endEvent) {
    const int result = diagnosisManager_->ExecReadScan(kBlocks);
    readScanExecuted_.Set(disk, result == kSuccess || result == kDiagnosisPaused);
    if (result == kSuccess) {
        RecordFinishedRun(LOG_SITE, disk);
        endEvent.outcome = OutcomeOf(ErrorsOf(RunKind::kReadScan, disk));
    } else if (result == kDiagnosisPaused) {
        scanResumePosition_[disk] = diagnosisManager_->GetScanPosition();
        endEvent.outcome = DISOutcome::kPaused;
    } else if (result == kDiagnosisStopped) {
        endEvent.outcome = DISOutcome::kStopped;
    }
}

void Yelvan::_IntegrityCheckThread(uint32_t disk, const std::wstring& root, YelvanFeatMsg& endEvent) {
    testFiles_.erase(disk);
    TestFile file = CreateTestFile(root, disk);
    if (!file) return;

    int result = diagnosisManager_->WriteFileAndCheck(kBlocks, file.get());
    if (result == kSuccess) result = diagnosisManager_->ReadFileAndCheck(kBlocks, file.get());
    integrityCheckExecuted_.Set(disk, result == kSuccess);
    if (result == kSuccess) {
        RecordFinishedRun(LOG_SITE, disk);
        endEvent.outcome = OutcomeOf(ErrorsOf(RunKind::kIntegrityCheck, disk));
        if (endEvent.outcome == DISOutcome::kErrorsFound) testFiles_[disk] = std::move(file);
    } else if (result == kDiagnosisStopped) {
        endEvent.outcome = DISOutcome::kStopped;
    } else {
        LOG_REFUSAL(L"Failed to Execute Integrity Check");
    }
}

void Yelvan::_SelfTestThread(uint32_t disk, bool extended, YelvanFeatMsg& endEvent) {
    const int result = diagnosisManager_->ExecSelfTest(static_cast<int32_t>(disk), extended);
    if (result == kSuccess) {
        RecordFinishedRun(LOG_SITE, disk);
        uint8_t status = 0;
        diagnosisManager_->GetLatestSelfTestStatus(static_cast<int32_t>(disk), &status);
        endEvent.outcome = status == 0 ? DISOutcome::kGood : DISOutcome::kErrorsFound;
        if (status == 0) {
            LOG_INFO(L"SelfTest completed successfully");
        } else {
            LOG_ERROR(L"SelfTest completed but found some error (" << status << L")");
        }
    } else if (result == kDiagnosisStopped) {
        endEvent.outcome = DISOutcome::kStopped;
        LOG_REPEATABLE_AT(LOG_SITE, kLogInfo, L"SelfTest stopped.");
    } else {
        LOG_REFUSAL(L"SelfTest failed");
    }
    endEvent.selfTestLog = SelfTestLogOf(*diagnosisManager_, disk);
}

void Yelvan::RecordFinishedRun(const LogSite& site, uint32_t disk) {
    if (!UpdateLastRunHistory(disk)) LOG_AT(site, kLogError, L"Failed to log the last run timestamp");
}

}  // namespace ostrivan
