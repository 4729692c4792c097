#include "features/data_security/manager/data_security_mgr.h"

#include "common/ata_identify.h"
#include "common/guard.h"
#include "interfaces/storage/security_checks.h"

namespace ostrivan {

using namespace data_security;

namespace {

void LogForDisk(const LogSite& site, const wchar_t* text, uint8_t diskIndex) {
    LOG_AT(site, kLogError, text << L" [" << diskIndex << L"]");
}

}  // namespace

template <class Check>
CreatedObject<Check> DataSecurityMgr::CreateCheck(const LogSite& site, uint8_t diskIndex) const {
    auto check = CreateCommandObject<Check>(kivManager_, DeviceAt(devIndexList_, diskIndex));
    if (!check) LogForDisk(site, L"Failed to create object", diskIndex);
    return check;
}

// Null, after logging why, when the drive gave no status.
template <class Check, class Status>
Owned<Status> DataSecurityMgr::ReadStatus(const LogSite& site, uint8_t diskIndex, int (Check::*get)(Status**),
                                          const wchar_t* failureText) const {
    const auto check = CreateCheck<Check>(site, diskIndex);
    if (!check) return nullptr;
    Owned<Status> status;
    const int result = (*check.*get)(Out(status));
    if (result == kSuccess && status) return status;
    LogForDisk(site, failureText, diskIndex);
    return nullptr;
}

void DataSecurityMgr::SetCommonObjs(IKivManager* kivManager, IKivDevIndexList* devIndexList) {
    kivManager_ = kivManager;
    devIndexList_ = devIndexList;
}

void DataSecurityMgr::SetIsNVMe(bool isNvme) {
    isNvme_ = isNvme;
    status_ = {};
}

int DataSecurityMgr::CheckClass0Status(uint8_t diskIndex) {
    return Guard(LOG_SITE, kFailed, [&] {
        const auto class0 =
            ReadStatus(LOG_SITE, diskIndex, &IKivClass0Check::GetClass0Status, L"Failed to get class0 status");
        if (!class0) return kFailed;
        status_.class0 = class0->IsClass0Enabled() ? kEnabled : class0->IsClass0Supported() ? kDisabled : kUnsupported;
        return kDone;
    });
}

int DataSecurityMgr::CheckTCGLockStatus(uint8_t diskIndex) {
    return Guard(LOG_SITE, kFailed, [&] {
        if (!MayAskForTcg(LOG_SITE, diskIndex)) return kFailed;
        if (_CheckTCGLockStatusImp(diskIndex)) return kDone;
        LOG_ERROR(L"Failed to get TCG lock status");
        return kFailed;
    });
}

bool DataSecurityMgr::_CheckTCGLockStatusImp(uint8_t diskIndex) {
    const auto tcg = ReadStatus(LOG_SITE, diskIndex, &IKivTcgCheck::GetTCGStatus, L"Failed to get TCG status");
    if (!tcg) return false;
    if (tcg->IsLockingEnabled()) {
        status_.tcgLock = kEnabled;
    } else if (tcg->IsLockingSupported() || status_.tcgLock != kUnsupported) {
        status_.tcgLock = kDisabled;
    }
    return true;
}

int DataSecurityMgr::CheckEDriveStatus(uint8_t diskIndex) {
    const auto check = [&] { return _CheckEDriveStatusImp(diskIndex) ? kDone : kFailed; };
    return Guard(LOG_SITE, kException, check, kBracketed);
}

bool DataSecurityMgr::_CheckEDriveStatusImp(uint8_t diskIndex) {
    if (!MayAskForTcg(LOG_SITE, diskIndex)) return false;
    const auto eDrive =
        ReadStatus(LOG_SITE, diskIndex, &IKiveDriveCheck::GetEDriveStatus, L"Failed to get eDrive status");
    if (!eDrive) return false;
    status_.eDrive = eDrive->IsEDriveEnabled() ? kEnabled : eDrive->IsEDriveSupported() ? kReadyToEnable : kDisabled;
    return true;
}

int DataSecurityMgr::ExecuteEdriveOnOff(uint8_t diskIndex, bool on) {
    return Guard(LOG_SITE, kFailed, [&] {
        if (!MayAskForTcg(LOG_SITE, diskIndex)) return kFailed;
        if (const auto eDrive = CreateCheck<IKiveDriveCheck>(LOG_SITE, diskIndex)) {
            if (eDrive->SetEDriveSupported(on) == kSuccess) return kDone;
            LogForDisk(LOG_SITE, L"Failed to set eDrive supported", diskIndex);
        }
        LogForDisk(LOG_SITE, L"Failed to activate the eDrive", diskIndex);
        return kFailed;
    });
}

// TCG and eDrive both rest on the trusted commands, which an ATA drive must announce before it is sent any.
bool DataSecurityMgr::MayAskForTcg(const LogSite& site, uint8_t diskIndex) {
    if (isNvme_) return true;
    const TrustedComputing answer = _SendIDAndCheckTCGSupported(diskIndex);
    if (answer == TrustedComputing::kUnsupported) LogForDisk(site, L"Device not support TCG or eDrive", diskIndex);
    if (answer == TrustedComputing::kUnknown) LogForDisk(site, L"Failed to Send command", diskIndex);
    return answer == TrustedComputing::kSupported;
}

DataSecurityMgr::TrustedComputing DataSecurityMgr::_SendIDAndCheckTCGSupported(uint8_t diskIndex) {
    const auto identify = CreateCommandObject<IKivDevIdentifyBuffer>(kivManager_, DeviceAt(devIndexList_, diskIndex));
    if (!identify) {
        LogForDisk(LOG_SITE, L"Failed to get dev object", diskIndex);
        return TrustedComputing::kUnknown;
    }
    if (identify->Execute() != kSuccess) {
        LogForDisk(LOG_SITE, L"Failed to get information", diskIndex);
        return TrustedComputing::kUnknown;
    }
    if (AnnouncesTrustedComputing(ByteView(identify->GetBuffer(), kAtaIdentifySize))) {
        return TrustedComputing::kSupported;
    }
    status_.tcgLock = kUnsupported;
    return TrustedComputing::kUnsupported;
}

IObrick* CreateNew_Obrick() {
    return new (std::nothrow) DataSecurityMgr;
}

}  // namespace ostrivan
