// Reads the four settings that make up a drive's mode, and switches them. A switch that fails leaves its attribute as
// it was, and the others are still tried.
#include <algorithm>

#include "features/optimization/module/mode_rules.h"
#include "features/optimization/module/rudmere.h"

namespace ostrivan::optimization {
namespace {

bool QualifiesForCaching(const Owned<IDIComm>& disk) {
    return disk && disk->GetNoteFlag() != 0;
}

Attribute FullPowerAttribute(const RudmereFeatMsg& status) {
    if (!status.lowPowerSupported) return Attribute::kUnavailable;
    switch (status.lowPowerStatus) {
        case LowPowerStatus::kOn: return Attribute::kOff;
        case LowPowerStatus::kOff: return Attribute::kOn;
        case LowPowerStatus::kFixed: return Attribute::kFullPowerFixed;
        default: return Attribute::kUnknown;
    }
}

Attribute CachingAttribute(const TARVO_INFO& status, uint8_t disk) {
    if (status.value == CachingValue::kOn) {
        return status.index == disk ? Attribute::kOn : Attribute::kCachingOnAnotherDrive;
    }
    if (status.value == CachingValue::kServiceStopped) return Attribute::kUnavailable;
    if (status.errorCode == IBrenvik::kCodeSwitchedOn) return Attribute::kCachingSwitchedOn;
    if (status.errorCode == IBrenvik::kCodeSwitchedOff) return Attribute::kCachingSwitchedOff;
    return Attribute::kOff;
}

Attribute TrimAttribute(const RudmereFeatMsg& status) {
    if (status.error != Error::kNone) return Attribute::kUnavailable;
    return status.trimEnabled ? Attribute::kOn : Attribute::kOff;
}

Attribute ReserveAttribute(uint32_t percent, int32_t result) {
    if (percent != 0) return Attribute::kOn;
    return result == over_provisioning::kNotEnoughSpace ? Attribute::kNoRoomForReserve : Attribute::kOff;
}

}  // namespace

RudmereFeatMsg Rudmere::_GetPOModeInfo(uint8_t disk) {
    RudmereFeatMsg reply{.kind = ReplyKind::kModeInfo, .diskIndex = disk, .mode = _GetPOAttributes(disk)};
    if (const Owned<IDIComm> info = NewDiskRecord(disk)) {
        const std::vector<VolumeRecord>& volumes = *info->GetVolumes();
        reply.driveLocked = info->IsTcgLocked();
        reply.anyVolumeLocked = std::ranges::any_of(volumes, &VolumeRecord::IsLocked);
        reply.allVolumesLocked = reply.anyVolumeLocked && std::ranges::all_of(volumes, &VolumeRecord::IsLocked);
    }
    return reply;
}

POMODE_INFO Rudmere::_GetPOAttributes(uint8_t disk) {
    const RudmereFeatMsg status = _GetPOStatus(disk);
    POMODE_INFO info{.deviceType = status.lowPowerSupported ? DeviceType::kLowPower : DeviceType::kPlain,
                     .fullPower = FullPowerAttribute(status),
                     .trim = TrimAttribute(status),
                     .trimFailure = status.error};

    const Owned<IDIComm> diskInfo = NewDiskRecord(disk);
    const Abilities abilities{.caching = QualifiesForCaching(diskInfo), .lowPower = status.lowPowerSupported};
    if (abilities.caching) {
        info.deviceType = DeviceType::kCaching;
        info.cachingStatus = _GetTARVOStatus(_LoadTARVOLibrary().object.get());
        info.caching = CachingAttribute(info.cachingStatus, disk);
    } else if (diskInfo) {
        info.caching = Attribute::kUnavailable;
    }

    uint32_t percent = 0;
    const bool analysed = _GetOPStatus(disk, percent, info.overProvisioningResult);
    info.overProvisioning = analysed ? ReserveAttribute(percent, info.overProvisioningResult) : Attribute::kUnavailable;

    info.mode = _DecidePOMode(abilities, info);
    return info;
}

// Full power and caching that were just switched have values of their own, so the mode then reads as custom.
POMODE_INFO Rudmere::_SetPOMode(const POPresMsg& request) {
    const uint8_t disk = request.diskIndex;
    POMODE_INFO info = _GetPOAttributes(disk);
    const Abilities abilities{.caching = info.deviceType == DeviceType::kCaching,
                              .lowPower = info.fullPower != Attribute::kUnavailable};

    const Switches changes = ChooseChanges(abilities, info, request);
    if (changes.fullPower != Switch::kLeave) ApplyFullPower(disk, changes.fullPower, info);
    if (changes.trim != Switch::kLeave) ApplyTrim(changes.trim, info);
    if (changes.overProvisioning != Switch::kLeave) ApplyOverProvisioning(disk, changes.overProvisioning, info);
    if (changes.caching != Switch::kLeave) ApplyCaching(disk, changes.caching, info);

    info.mode = _DecidePOMode(abilities, info);
    return info;
}

void Rudmere::ApplyFullPower(uint8_t disk, Switch change, POMODE_INFO& info) {
    const bool on = change == Switch::kOn;
    info.fullPowerFailure = (on ? _DisableLPM(disk) : _EnableLPM(disk)).error;
    if (info.fullPowerFailure != Error::kNone) return;
    info.fullPower = on ? Attribute::kFullPowerSwitchedOn : Attribute::kFullPowerSwitchedOff;
}

void Rudmere::ApplyTrim(Switch change, POMODE_INFO& info) {
    const bool on = change == Switch::kOn;
    const bool switched = _SetOSTrim(on).kind != ReplyKind::kError;
    info.trimFailure = switched ? Error::kNone : Error::kUnspecified;
    if (switched) info.trim = on ? Attribute::kOn : Attribute::kOff;
}

void Rudmere::ApplyOverProvisioning(uint8_t disk, Switch change, POMODE_INFO& info) {
    const bool on = change == Switch::kOn;
    info.overProvisioningResult = on ? _SetOP(disk) : _ClearOP(disk);
    if (info.overProvisioningResult == kSuccess) info.overProvisioning = on ? Attribute::kOn : Attribute::kOff;
}

void Rudmere::ApplyCaching(uint8_t disk, Switch change, POMODE_INFO& info) {
    const CachingLibrary caching = _LoadTARVOLibrary();
    IBrenvik* object = caching.object.get();
    info.cachingStatus = change == Switch::kOn ? _EnableTARVO(object, disk) : _DisableTARVO(object);
    if (info.cachingStatus.value == CachingValue::kOn) info.caching = Attribute::kCachingSwitchedOn;
    if (info.cachingStatus.value == CachingValue::kOff) info.caching = Attribute::kCachingSwitchedOff;
}

}  // namespace ostrivan::optimization
