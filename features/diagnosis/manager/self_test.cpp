// The drive's own self-test. The disk is claimed for each single command, so that other features get their turn during
// a test that may take hours.
#include "common/disk_claim.h"
#include "common/guard.h"
#include "features/diagnosis/manager/diagnosis_manager.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

constexpr uint8_t kAbortedByHost = 1;  // the same code for ATA and NVMe
constexpr std::chrono::seconds kPollInterval{1};
constexpr int kMostPollsWithoutAnswer = 3600;
constexpr char kExecSelfTest[] = "DiagnosisManager::ExecSelfTest";

}  // namespace

// One call of ExecSelfTest.
struct DiagnosisManager::SelfTest {
    IKivDevSmartSelfTest& drive;
    IDIM& disks;
    uint32_t disk;
    uint32_t submode;
    uint8_t reportedPercent = 0;

    // The command's answer; nothing when the disk could not be claimed.
    template <class Command>
    std::optional<std::invoke_result_t<Command>> WithClaim(const wchar_t* purpose, Command command) const {
        if (const DiskClaim claim(disks, static_cast<uint8_t>(disk)); claim) return command();
        LOG_AT(LOG_SITE_AS(kExecSelfTest), kLogError, L"Failed to claim disk no " << purpose << L"[" << disk << L"]");
        return std::nullopt;
    }

    void LogFailure(const wchar_t* action, int answer) const {
        LOG_AT(LOG_SITE_AS(kExecSelfTest), kLogError,
               L"Failed to " << action << L". Submode =" << submode << L", Err =" << static_cast<uint32_t>(answer));
    }
};

int32_t DiagnosisManager::ExecSelfTest(int32_t disk, int32_t submode) {
    return Guard(LOG_SITE, kFailure, [&] {
        currentDisk_ = selectedDisk_;
        if (!dim_ || !DeviceOf(currentDisk_)) return kFailure;
        const auto drive = CreateSelfTest(currentDisk_);
        if (!drive) {
            LOG_ERROR(L"Failed to create Kiv");
            return kFailure;
        }
        SelfTest test{*drive, *dim_, static_cast<uint32_t>(disk), static_cast<uint32_t>(submode)};
        return StartSelfTest(test) && FollowSelfTest(test) ? ConcludeSelfTest(test) : kFailure;
    });
}

bool DiagnosisManager::StartSelfTest(SelfTest& test) const {
    const auto start = [&] { return test.drive.Execute(test.submode != 0); };
    const int answer = test.WithClaim(L"start self-test", start).value_or(0);
    if (answer != kSuccess) test.LogFailure(L"execute SMART Self Test", answer);
    return answer == kSuccess;
}

// Until the test has ended; false when the drive stops telling.
bool DiagnosisManager::FollowSelfTest(SelfTest& test) const {
    int answer = kSuccess;
    int pollsWithoutAnswer = 0;
    uint8_t percent = 0;
    const auto askPercent = [&] { return test.drive.GetProgPercentage(&percent); };
    const auto isRunning = [&] { return test.drive.IsTestInProgress(); };

    while (test.reportedPercent < 100) {
        platform::Clock().Sleep(kPollInterval);
        answer = test.WithClaim(L"update progress", askPercent).value_or(answer);
        if (answer == kSelfTestNotReady && ++pollsWithoutAnswer < kMostPollsWithoutAnswer) continue;
        if (answer != kSuccess) {
            test.LogFailure(L"get progress", answer);
            return false;
        }
        pollsWithoutAnswer = 0;
        if (std::exchange(test.reportedPercent, percent) != percent) ReportProgress(percent);
        if (!test.WithClaim(L"check progress", isRunning).value_or(true)) break;
    }
    return true;
}

int DiagnosisManager::ConcludeSelfTest(SelfTest& test) {
    uint8_t status = 0;
    const auto answer = test.WithClaim(L"get latest status", [&] { return test.drive.GetLatestExeStatus(&status); });
    if (!answer) return kFailure;
    if (answer == kSuccess) {
        selfTestStatus_.Set(currentDisk_, status);
        if (status == kAbortedByHost) {
            LOG_AT(LOG_SITE_AS(kExecSelfTest), kLogError, L"Self test stopped");
            return kDiagnosisStopped;
        }
    }
    if (test.reportedPercent != 100) ReportProgress(100);
    if (answer == kSuccess) return kSuccess;
    test.LogFailure(L"get latest execute status", *answer);
    return kFailure;
}

// Runs beside ExecSelfTest, which sees the test end at its next poll.
int32_t DiagnosisManager::ExecAbortSelfTest() {
    const auto drive = CreateSelfTest(currentDisk_);
    if (!drive) return kFailure;
    uint8_t status = 0;
    if (drive->AbortTest() != kSuccess) {
        LOG_ERROR(L"Failed to abort SMART Self Test");
    } else if (drive->GetLatestExeStatus(&status) != kSuccess) {
        LOG_ERROR(L"Failed to get SMART Self Test result");
    } else if (status != kAbortedByHost) {
        LOG_ERROR(L"Self Test is not aborted normally");
    } else {
        return kSuccess;
    }
    return kFailure;
}

void DiagnosisManager::GetSelfTestLogData(int32_t disk, std::vector<SelfTestLogEntry>* out) {
    const auto drive = CreateSelfTest(disk);
    if (!drive) return;
    out->clear();
    if (drive->GetLogList(out) != kSuccess) {
        LOG_ERROR(L"Failed to getT log data");
        out->clear();
    }
    for (SelfTestLogEntry& entry : *out) {
        if (entry.type != kSelfTestShort && entry.type != kSelfTestExtended) entry.type = kSelfTestOther;
    }
}

void DiagnosisManager::GetSelfTestExpTime(int32_t disk, int32_t* shortSeconds, int32_t* extendedSeconds) {
    const auto drive = CreateSelfTest(disk);
    if (drive && drive->GetExpectedTime(shortSeconds, extendedSeconds) != kSuccess) {
        LOG_ERROR(L"Failed to get the expected time");
    }
}

CreatedObject<IKivDevSmartSelfTest> DiagnosisManager::CreateSelfTest(int32_t disk) const {
    return CreateCommandObject<IKivDevSmartSelfTest>(kivManager_, DeviceOf(disk));
}

}  // namespace ostrivan
