// The export, the stored results and the drive's lock state.
#include "features/diagnosis/manager/diagnosis_manager.h"

#include "common/guard.h"
#include "interfaces/storage/optimization_info.h"
#include "interfaces/storage/security_checks.h"

namespace ostrivan {

void DiagnosisManager::SetKivObjects(IKivDevIndexList* devices, IKivManager* storage) {
    devIndexList_ = devices;
    kivManager_ = storage;
}

void DiagnosisManager::SetScanRange(uint64_t sectorCount, uint64_t startLba) {
    scanSectorCount_ = sectorCount;
    scanPosition_ = startLba;
}

bool DiagnosisManager::RetrieveDiskInfo() {
    if (!kivManager_ || !devIndexList_) {
        LOG_ERROR(L"Invalid Kiv object");
        return false;
    }
    IKivDevIndex* device = DeviceOf(selectedDisk_);
    if (!device) {
        LOG_ERROR(L"Failed to GetDevIndex");
        return false;
    }
    return RetrieveLockState(*device, diskLocked_);
}

// A drive can be locked by its password or by TCG; unless it is the first, the second decides.
bool DiagnosisManager::RetrieveLockState(IKivDevIndex& device, bool& locked) const {
    const LogSite site = LOG_SITE_AS("DiagnosisManager::RetrieveDiskInfo");
    if (const auto info = CreateCommandObject<IKivDevInfo4PO>(kivManager_, &device)) {
        if (info->RetrieveLockInfo() == kSuccess) {
            locked = info->IsLocked();
            if (locked) return true;
        } else if (device.GetType() == KivDevType::Ata) {
            LOG_AT(site, kLogError, L"Failed to execute identify device");
            return false;
        } else {
            LOG_AT(site, kLogError, L"Failed to retrieve Lock info");
        }
    }

    const auto tcg = CreateCommandObject<IKivTcgCheck>(kivManager_, &device);
    if (!tcg) {
        LOG_AT(site, kLogError, L"Failed to GetDevIndex");
        return false;
    }
    Owned<IKivTcgCheck::__ITCGStatus> status;
    const int result = tcg->GetTCGStatus(Out(status));
    if (result != kSuccess || !status) {
        LOG_AT(site, kLogError, L"Failed to get TCG Status");
        return false;
    }
    locked = status->IsTcgLocked();
    return true;
}

void DiagnosisManager::GetReadScanErrList(int32_t disk, std::vector<DIS_ExecResult>* out) {
    Guard(LOG_SITE, [&] { *out = readScanErrors_.Get(disk).errors; });
}

void DiagnosisManager::GetIntegrityCheckErrList(int32_t disk, std::vector<DIS_ExecResult>* out) {
    Guard(LOG_SITE, [&] { *out = integrityErrors_.Get(disk); });
}

void DiagnosisManager::RemoveRecoveredErr(int32_t disk, bool readScan) {
    Guard(LOG_SITE, [&] {
        const auto isSettled = [](const DIS_ExecResult& error) { return !error.NeedsRecovery(); };
        if (readScan) {
            BadSectors list = readScanErrors_.Get(disk);
            std::erase_if(list.errors, isSettled);
            readScanErrors_.Set(disk, std::move(list));
        } else {
            ErrorList errors = integrityErrors_.Get(disk);
            std::erase_if(errors, isSettled);
            integrityErrors_.Set(disk, std::move(errors));
        }
    });
}

void DiagnosisManager::ReportProgress(uint8_t percent) const {
    if (progressCallback_) progressCallback_(percent);
}

void DiagnosisManager::ReportResult(uint32_t index, DIS_State state) const {
    if (resultCallback_) resultCallback_({.index = static_cast<int32_t>(index), .state = state});
}

int32_t GetNewCorvish(IDIS** out) {
    const auto create = [&] { *out = new DiagnosisManager; };
    if (Guard(LOG_SITE, create, kBracketedTight.At(kLogCritical))) return kSuccess;
    LOG_CRITICAL(L"Unknown error");
    return 0;
}

}  // namespace ostrivan
