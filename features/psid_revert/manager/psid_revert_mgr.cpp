#include "features/psid_revert/manager/psid_revert_mgr.h"

#include <windows.h>

#include <objbase.h>

#include <cstring>

#include "common/drive_layout.h"
#include "common/guard.h"
#include "common/text.h"
#include "interfaces/storage/portable_ssd.h"
#include "interfaces/storage/psid_revert.h"
#include "platform/devices.h"
#include "platform/disk_service.h"

namespace ostrivan {
namespace {

bool ReadLayout(int32_t driveNumber) {
    const platform::Device disk(platform::PhysicalDrivePath(driveNumber), platform::kReadWrite);
    return disk && ReadDriveLayout(disk);
}

}  // namespace

void PSIDRevertMgr::SetCommonObjs(IKivDevIndexList* devIndexList, IKivManager* kivManager) {
    devIndexList_ = devIndexList;
    kivManager_ = kivManager;
}

int PSIDRevertMgr::SetPSID(const char* psid) {
    return Guard(LOG_SITE, kPsidRejected, [&] {
        Wipe(psid_);
        psid_.clear();
        psid_.reserve(kPsidLength);
        const Secret<std::string> text = ToUpper(std::string_view(psid, psid ? strnlen(psid, kPsidLength) : 0));
        for (const char c : text) {
            if ((c < '0' || c > '9') && (c < 'A' || c > 'Z')) return kPsidRejected;
            psid_.push_back(static_cast<uint8_t>(c));
        }
        return kSuccess;
    });
}

bool PSIDRevertMgr::CheckPSIDRevertSupported() {
    security_ = Guard(LOG_SITE, Security::kUnknown, [&] {
        checkedDrive_ = Identity();
        return _GetSecurityStatus(diskIndex_);
    });
    return security_ == Security::kTcg || security_ == Security::kClass0;
}

bool PSIDRevertMgr::CheckPSIDRevertSupportedForPSSD() {
    return Guard(LOG_SITE, false, [&] {
        if (!Device()) {
            LOG_ERROR(L"Failed to get devIndex");
            return false;
        }
        const auto ssd = CreateCommandObject<IKiv_PortableSSD>(kivManager_, Device());
        if (!ssd) {
            LOG_ERROR(L"Failed to get dev object");
            return false;
        }
        if (ssd->Init(/*fingerprintCapable=*/false) != kSuccess) {
            LOG_ERROR(L"Failed to initialize");
            return false;
        }
        if (ssd->CheckStatus() != kSuccess) {
            LOG_ERROR(L"Failed to check the status");
            return false;
        }
        return ssd->GetMode() == portable::kModeLocked;
    });
}

int PSIDRevertMgr::PerformPSIDRevert() {
    return Guard(LOG_SITE, kFailure, [&] {
        const bool revertible = security_ == Security::kTcg || security_ == Security::kClass0;
        if (!revertible || checkedDrive_ != Identity()) return kNotReverted;
        if (!(security_ == Security::kTcg ? _TCGRevertImp() : _Class0RevertImp())) return kFailure;

        // Only the drive's own report tells whether it has reverted.
        if (CheckPSIDRevertSupported()) return kNotReverted;
        return security_ == Security::kOff ? kSuccess : kFailure;
    });
}

std::optional<PSIDRevertMgr::DriveIdentity> PSIDRevertMgr::Identity() const {
    const IKivDevIndex* device = Device();
    if (!device) return std::nullopt;
    return DriveIdentity{diskIndex_, device->GetPhyDriveNum(), TextOrEmpty(device->GetPath())};
}

PSIDRevertMgr::Security PSIDRevertMgr::_GetSecurityStatus(uint8_t diskIndex) const {
    IKivDevIndex* device = DeviceAt(devIndexList_, diskIndex);
    if (!device) {
        LOG_REFUSAL(L"Failed to get devIndex");
        return Security::kUnknown;
    }
    const auto status = CreateCommandObject<IKivGetSecurityStatus>(kivManager_, device);
    if (!status) {
        LOG_REFUSAL(L"Failed to create the object");
        return Security::kUnknown;
    }
    if (status->Execute() != kSuccess) {
        LOG_REFUSAL(L"Failed to Security status");
        return Security::kUnknown;
    }
    if (!status->IsTCGSupported()) return Security::kOff;
    if (status->IsTCGEnabled()) return Security::kTcg;
    return status->IsClass0Locked() ? Security::kClass0 : Security::kOff;
}

bool PSIDRevertMgr::_Class0RevertImp() {
    const auto revert = CreateForStep<IKivClass0PSIDRevert>(LOG_SITE);
    if (!revert) return false;
    revert->SetPSID(psid_);
    if (revert->Execute() != kSuccess) {
        LOG_ERROR(L"Class0 revert failed");
        return false;
    }
    _RefreshDiskAfterPR();
    return true;
}

// Has Windows notice that the drive is empty now. The revert stands whatever happens here.
void PSIDRevertMgr::_RefreshDiskAfterPR() const {
    Guard(LOG_SITE, [&] {
        const IKivDevIndex* device = Device();
        if (!device) return;

        const HRESULT com = CoInitialize(nullptr);
        if (FAILED(com))
            LOG_ERROR(L"CoInitialize failed, err = " << GetLastError() << L" result = 0x" << std::hex << com);
        const ScopeExit uninitialize([com] {
            if (SUCCEEDED(com)) CoUninitialize();
        });

        if (!platform::DiskService().Refresh() || !ReadLayout(device->GetPhyDriveNum())) {
            LOG_ERROR(L"RefreshDiskAfterPR() - Failed to refresh disk, physicaldrive " << device->GetPhyDriveNum());
        }
    });
}

int GetNewQuellis(IQuellis** out) {
    const auto create = [&] { *out = new PSIDRevertMgr; };
    if (Guard(LOG_SITE, create, kBracketedTight.At(kLogCritical))) return kSuccess;
    LOG_CRITICAL(L"Unknown error");
    return 0;
}

}  // namespace ostrivan
