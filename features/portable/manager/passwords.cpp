// The password, the owner's name, and the way back for an owner who has lost the password.
#include "features/portable/manager/pssd_mgr.h"

namespace ostrivan {

using namespace portable;
using namespace pssd;

int PSSDMgr::SetPassword(IKivDevIndex* dev, const std::string& password) {
    return Run(LOG_SITE, dev, {.modes = {kModeNoPassword}}, [&](const Operation& operation) {
        return operation.Judge(operation.ssd.SetPassword(password), kSetPasswordFailed);
    });
}

int PSSDMgr::SetPassword(uint8_t diskIndex, const std::string& password) {
    return OnDisk(LOG_SITE, diskIndex, [&](IKivDevIndex* dev) { return SetPassword(dev, password); });
}

int PSSDMgr::RemovePassword(uint8_t diskIndex, const std::string& password) {
    return Run(LOG_SITE, diskIndex, {.modes = {kModeUnlocked}}, [&](const Operation& operation) {
        if (operation.ssd.ValidatePassword(password) != kSuccess) return operation.Fail(kWrongPassword);
        return operation.Judge(operation.ssd.DeletePassword(password), kDeletePasswordFailed);
    });
}

int PSSDMgr::ChangePassword(uint8_t diskIndex, const std::string& currentPassword, const std::string& newPassword) {
    return Run(LOG_SITE, diskIndex, {.modes = {kModeUnlocked}}, [&](const Operation& operation) {
        return operation.Judge(operation.ssd.ChangePassword(currentPassword, newPassword), kChangePasswordFailed);
    });
}

int PSSDMgr::ValidatePassword(uint8_t diskIndex, const std::string& password) {
    const Frame frame{.modes = {kModeUnlocked}, .initFailure = kFailedToInit};
    return Run(LOG_SITE, diskIndex, frame, [&](const Operation& operation) {
        return operation.Judge(operation.ssd.ValidatePassword(password), kWrongPassword);
    });
}

int PSSDMgr::SetMasterName(IKivDevIndex* dev, const std::string& name, const std::string& password) {
    return Run(LOG_SITE, dev, {.modes = {kModeNothingSet, kModeUnlocked}}, [&](const Operation& operation) {
        return operation.Judge(operation.ssd.SetMasterUserName(name, password), kSetNameFailed);
    });
}

int PSSDMgr::SetMasterName(IKivDevIndex* dev, const std::string& name) {
    return Run(LOG_SITE, dev, {.modes = {kModeNothingSet, kModeNoPassword}}, [&](const Operation& operation) {
        return operation.Judge(operation.ssd.SetMasterUserNameWithoutPassword(name), kSetNameFailed);
    });
}

int PSSDMgr::SetMasterName(uint8_t diskIndex, const std::string& name, const std::string& password) {
    return OnDisk(LOG_SITE, diskIndex, [&](IKivDevIndex* dev) { return SetMasterName(dev, name, password); });
}

int PSSDMgr::SetMasterName(uint8_t diskIndex, const std::string& name) {
    return OnDisk(LOG_SITE, diskIndex, [&](IKivDevIndex* dev) { return SetMasterName(dev, name); });
}

int PSSDMgr::InitTCG(uint8_t diskIndex) {
    return Run(LOG_SITE, diskIndex, {.modes = {kModeUninitialised}}, [](const Operation& operation) {
        return operation.Judge(operation.ssd.InitTCGDevice(), kInitTcgFailed);
    });
}

int PSSDMgr::Revert(uint8_t diskIndex, const std::string& psid) {
    return Run(LOG_SITE, diskIndex, {.modes = {kModeLocked}}, [&](const Operation& operation) {
        if (operation.ssd.Revert(psid) != kSuccess) return operation.Fail(kRevertFailed);
        return operation.Judge(operation.ssd.InitTCGDevice(), kInitTcgFailed);
    });
}

int PSSDMgr::CheckPSID(uint8_t diskIndex, const std::string& psid) {
    return Run(LOG_SITE, diskIndex, {.modes = {kModeLocked}},
               [&](const Operation& operation) { return operation.Judge(operation.ssd.CheckPSID(psid), kWrongPsid); });
}

}  // namespace ostrivan
