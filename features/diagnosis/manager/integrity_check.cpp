// The integrity check: fill the test file, read it back, and rewrite the units that came back changed.
#include "common/guard.h"
#include "features/diagnosis/manager/diagnosis_manager.h"
#include "features/diagnosis/manager/pattern_file.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

constexpr uint8_t kPercentPerPhase = 50;
constexpr uint32_t kFewestUnits = kPercentPerPhase;
constexpr std::chrono::milliseconds kPausePerUnit{2};  // leaves the drive to others now and then

int FailToOpen(const LogSite& site) {
    LOG_AT(site, kLogError, L"Failed to open file");
    return kFailure;
}

// kSuccess when the unit now reads back as written.
int RewriteUnit(PatternFile& file, uint32_t unit) {
    const LogSite site = LOG_SITE_AS("DiagnosisManager::RecovIntegrityCheckErr");
    if (!file.SeekTo(unit)) return FailToOpen(site);
    const auto written = file.WriteUnit(unit);
    if (!written) return kFailure;

    if (!file.SeekTo(unit)) return FailToOpen(site);
    const auto read = file.ReadUnit(unit);
    if (!read) return kFailure;
    if (read == written) return kSuccess;
    LOG_AT(site, kLogError, L"Integrity Check error recovery failed. (" << file.OffsetOf(unit) << L")");
    return kDiagnosisNotAllRecovered;
}

}  // namespace

int32_t DiagnosisManager::WriteFileAndCheck(uint32_t units, std::FILE* file) {
    return Guard(LOG_SITE, kFailure, [&] {
        currentDisk_ = selectedDisk_;
        stopRequested_ = false;
        digests_.erase(currentDisk_);
        integrityErrors_.Erase(currentDisk_);
        if (units < kFewestUnits) return kFailure;
        if (!file) return FailToOpen(LOG_SITE);

        PatternFile pattern(file, units);
        std::vector<Sha256Digest> digests;
        for (uint32_t unit = 0; unit < units && MayGoOnWithNextUnit(); ++unit) {
            const auto digest = pattern.WriteUnit(unit);
            if (!digest) return kFailure;
            digests.push_back(*digest);
            ReportUnit(unit, units, DIS_State::kWritten, 0);
        }
        if (stopRequested_) return EndStoppedPhase();
        digests_[currentDisk_] = std::move(digests);
        return kSuccess;
    });
}

int32_t DiagnosisManager::ReadFileAndCheck(uint32_t units, std::FILE* file) {
    return Guard(LOG_SITE, kFailure, [&] {
        stopRequested_ = false;
        const std::vector<Sha256Digest>& written = digests_[currentDisk_];
        if (units < kFewestUnits || written.size() != units) return kFailure;
        PatternFile pattern(file, units);
        if (!pattern.SeekTo(0)) return FailToOpen(LOG_SITE);

        ErrorList errors;
        for (uint32_t unit = 0; unit < units && MayGoOnWithNextUnit(); ++unit) {
            const auto digest = pattern.ReadUnit(unit);
            if (!digest) return kFailure;
            const bool hasChanged = *digest != written[unit];
            if (hasChanged) {
                errors.push_back({.index = static_cast<int32_t>(unit), .state = DIS_State::kError});
                LOG_ERROR(L"Integrity check error : data has been changed");
            }
            ReportUnit(unit, units, hasChanged ? DIS_State::kError : DIS_State::kClean, kPercentPerPhase);
        }
        if (stopRequested_) return EndStoppedPhase();
        integrityErrors_.Set(currentDisk_, std::move(errors));
        digests_.erase(currentDisk_);
        ReportProgress(100);
        return kSuccess;
    });
}

int32_t DiagnosisManager::RecovIntegrityCheckErr(int32_t disk, uint32_t units, std::FILE* file) {
    return Guard(LOG_SITE, kFailure, [&] {
        currentDisk_ = disk;
        if (units < kFewestUnits) return kFailure;
        PatternFile pattern(file, units);
        ErrorList errors = integrityErrors_.Get(disk);

        int outcome = kSuccess;
        for (DIS_ExecResult& error : errors) {
            if (!error.NeedsRecovery()) continue;
            const int result = RewriteUnit(pattern, static_cast<uint32_t>(error.index));
            if (result != kSuccess) outcome = result;
            if (result == kFailure) break;
            error.state = result == kSuccess ? DIS_State::kRecovered : DIS_State::kRecoveryFailed;
        }
        integrityErrors_.Set(disk, std::move(errors));
        return outcome;
    });
}

bool DiagnosisManager::MayGoOnWithNextUnit() const {
    platform::Clock().Sleep(kPausePerUnit);
    return !stopRequested_;
}

void DiagnosisManager::ReportUnit(uint32_t unit, uint32_t units, DIS_State state, uint8_t firstPercent) const {
    ReportResult(unit, state);
    const uint32_t unitsPerPercent = units / kPercentPerPhase;
    if (unit % unitsPerPercent == 0) ReportProgress(static_cast<uint8_t>(firstPercent + unit / unitsPerPercent));
}

int DiagnosisManager::EndStoppedPhase() {
    stopRequested_ = false;
    digests_.erase(currentDisk_);
    integrityErrors_.Erase(currentDisk_);
    return kDiagnosisStopped;
}

}  // namespace ostrivan
