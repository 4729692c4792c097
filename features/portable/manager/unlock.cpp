// Unlocking. A locked drive shows its shadow image in place of its data, so Windows must let go of that file system
// before the sectors change under it, and must then be shown the drive afresh.
#include "features/portable/manager/pssd_mgr.h"
#include "interfaces/storage/device_index.h"
#include "platform/disk_attributes.h"

namespace ostrivan {

using namespace pssd;

int PSSDMgr::Unlock(IKivDevIndex* dev, const std::string& password) {
    const Frame frame{.modes = {portable::kModeLocked}, .initFailure = kFailedToInit};
    return Run(LOG_SITE, dev, frame, [&](const Operation& operation) {
        if (operation.ssd.ValidatePassword(password) != kSuccess) return operation.Fail(kWrongPassword);
        if (!SetDiskOffline(dev)) return operation.Fail(kUnmountFailed);
        if (operation.ssd.Unlock(password) != kSuccess) return operation.Fail(kUnlockFailed);
        return operation.Judge(operation.ssd.Relink(), kRelinkFailed);
    });
}

int PSSDMgr::Unlock(uint8_t diskIndex, const std::string& password) {
    return OnDisk(LOG_SITE, diskIndex, [&](IKivDevIndex* dev) { return Unlock(dev, password); });
}

int PSSDMgr::Relink(uint8_t diskIndex) {
    const Frame frame{.readsStatus = false, .initFailure = kFailedToInit};
    return Run(LOG_SITE, diskIndex, frame,
               [](const Operation& operation) { return operation.Judge(operation.ssd.Relink(), kRelinkFailed); });
}

// The attributes are not persistent: they go when the disk does, at the relink or when it is unplugged.
bool PSSDMgr::SetDiskOffline(IKivDevIndex* dev) {
    using namespace platform;
    constexpr uint64_t kOutOfUse = kDiskOffline | kDiskReadOnly;

    if (!dev) {
        Fail(LOG_SITE, kInvalidDevIndex);
        return false;
    }
    const std::wstring path = PhysicalDrivePath(dev->GetPhyDriveNum());
    const Device disk(path, kReadWrite, kShareReadWrite, FILE_ATTRIBUTE_NORMAL);
    if (!disk) {
        LOG_ERROR(L"Failed to open device, path: " << path);
        return false;
    }

    GetDiskAttributes current;
    const bool known = disk.Query(GetDiskAttributes::kControlCode, current);
    if (known && (current.attributes & kOutOfUse)) {
        LOG_ERROR(L"Duplicated");
        return true;
    }
    const SetDiskAttributes change{.attributes = kOutOfUse, .attributesMask = kOutOfUse};
    if (known && disk.Control(SetDiskAttributes::kControlCode, &change, sizeof change, nullptr, 0)) return true;
    LOG_ERROR(L"Failed DeviceIoControl, ret: " << GetLastError());
    return false;
}

}  // namespace ostrivan
