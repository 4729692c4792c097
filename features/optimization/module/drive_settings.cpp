// A drive's status, and the two single switches: TRIM in Windows, and the drive's low-power mode.
#include <algorithm>

#include "features/optimization/module/rudmere.h"
#include "interfaces/disk_info/model_checker.h"

namespace ostrivan::optimization {
namespace {

Error ObstacleToRun(const IDIComm& disk) {
    if (disk.IsDynamicDisk()) return Error::kDynamicDisk;
    if (disk.GetVolumeCount() == 0) return Error::kNoVolume;
    return std::ranges::any_of(*disk.GetVolumes(), IsNtfs) ? Error::kNone : Error::kNoNtfsVolume;
}

}  // namespace

RudmereFeatMsg Rudmere::_GetPOStatus(uint8_t disk) {
    RudmereFeatMsg status{.kind = ReplyKind::kStatus, .error = Error::kNone, .diskIndex = disk};

    ISysInfoManager* system = CommonObjs()->GetSIM();
    if (const Owned<IDIComm> info = NewDiskRecord(disk); info && system) {
        status.error = ObstacleToRun(*info);
        for (const VolumeRecord& volume : *info->GetVolumes()) {
            if (!IsNtfs(volume)) status.nonNtfsVolumes.push_back(volume.driveLetter);
        }
        status.lastRunDate = LastPerformedDate(info->GetSerialNumber());
        status.trimEnabled = system->IsOSTrimEnabled();
    }

    if (const int32_t rule = _IsSupportedOstCmdForLPM(disk); rule == kRuleSupported || rule == kRuleFixed) {
        status.lowPowerSupported = true;
        status.lowPowerStatus = rule == kRuleFixed ? LowPowerStatus::kFixed : _IsLPMEnabled(disk);
    }
    return status;
}

// Only the reply's kind tells success from failure.
RudmereFeatMsg Rudmere::_SetOSTrim(bool enable) {
    ISysInfoManager* system = CommonObjs()->GetSIM();
    if (!system || !system->SetOSTrim(enable)) return {.kind = ReplyKind::kError};
    return {.kind = enable ? ReplyKind::kTrimOn : ReplyKind::kTrimOff};
}

RudmereFeatMsg Rudmere::_EnableLPM(uint8_t disk) {
    return {.kind = ReplyKind::kLowPowerOn,
            .error = SwitchLowPower(LOG_SITE, disk, &ISendral::DoEnableLPM, L"Enable"),
            .diskIndex = disk};
}

RudmereFeatMsg Rudmere::_DisableLPM(uint8_t disk) {
    return {.kind = ReplyKind::kLowPowerOff,
            .error = SwitchLowPower(LOG_SITE, disk, &ISendral::DoDisableLPM, L"Disable"),
            .diskIndex = disk};
}

Error Rudmere::SwitchLowPower(const LogSite& site, uint8_t disk, bool (ISendral::*operation)(), const wchar_t* verb) {
    if (!HasManagers()) return Error::kFailed;
    if (disk >= Disks()->GetDiskCount()) {
        LOG_REPEATABLE_AT(site, kLogError, L"Invalid device index [" << disk << L"]");
        return Error::kNotIdentified;
    }
    if (OnDrive(disk, operation)) return Error::kNone;
    LOG_REPEATABLE_AT(site, kLogError, L"Failed to " << verb << L" LPM disk info [" << disk << L"]");
    return Error::kFailed;
}

// The model rule for the drive's low-power mode.
int32_t Rudmere::_IsSupportedOstCmdForLPM(uint8_t disk) {
    const Owned<IDIComm> info = NewDiskRecord(disk);
    const Library library(L"Ivrell.dll");
    auto* const create = library.Find<decltype(CreateNew_ModelRule)>("CreateNew_ModelRule");
    if (!create) {
        LOG_REFUSAL(L"Failed to load MC");
        return kRuleUnsupported;
    }
    const Owned<IIvrell> rules(create());
    if (!rules || !info) {
        LOG_REFUSAL(L"Failed to get MC object");
        return kRuleUnsupported;
    }
    return rules->GetFPMSupportedMap(info->GetModelName(), info->GetFirmwareVersion());
}

LowPowerStatus Rudmere::_IsLPMEnabled(uint8_t disk) {
    if (!HasManagers()) return LowPowerStatus::kUnknown;
    if (disk >= Disks()->GetDiskCount()) {
        LOG_REFUSAL(L"Invalid device index [" << disk << L"]");
        return LowPowerStatus::kUnknown;
    }
    bool enabled = false;
    if (!OnDrive(disk, [&](ISendral& drive) { return drive.IsLPMEnabled(&enabled); })) {
        LOG_REFUSAL(L"Failed to check LPM status disk info [" << disk << L"]");
        return LowPowerStatus::kUnknown;
    }
    return enabled ? LowPowerStatus::kOn : LowPowerStatus::kOff;
}

}  // namespace ostrivan::optimization
