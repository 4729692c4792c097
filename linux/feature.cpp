#include "linux/feature.h"

#include <exception>
#include <optional>

#include "linux/exceptions.h"
#include "linux/user_interface.h"

namespace ostrivan {
namespace {

std::optional<UserInterface::eError> ScreenFor(FeatException::eError error) {
    switch (error) {
        case FeatException::eNotSupported: return UserInterface::eNotSupported;
        case FeatException::eFrozen: return UserInterface::eFrozen;
        case FeatException::eUnlockFailed: return UserInterface::ePasswordLocked;
        case FeatException::eSetPasswordFailed: return UserInterface::eSetPasswordFailed;
        case FeatException::eErasePrepareFailed: return UserInterface::eErasePrepareFailed;
        case FeatException::eEraseFailed: return UserInterface::eEraseFailed;
        case FeatException::eEncrypted: return UserInterface::eEncrypted;
        case FeatException::eDeviceChanged: return UserInterface::eDeviceChanged;
        case FeatException::eNamespacesUnattached: return UserInterface::eNamespacesUnattached;
        default: return std::nullopt;
    }
}

}  // namespace

void EraseFeature::Execute() {
    try {
        try {
            ExecuteImp();
        } catch (const std::exception& unexpected) {
            // Out of memory, most likely. The erase may have begun.
            throw FeatException(FeatException::eEraseFailed, unexpected.what());
        }
        result = kCompleted;
    } catch (const FeatException& failure) {
        Logger::LogErr("Execute", failure.message);
        result = failure.error == FeatException::eFrozen ? kFrozen : kFailed;
        if (const auto screen = ScreenFor(failure.error)) {
            UserInterface::Error(failure.error, *screen, failure.message.c_str());
        }
    }
}

void EraseFeature::RefuseUnsupportedDrive() {
    LogAndThrow<FeatException>("ExecuteImp", FeatException::eNotSupported,
                               "Selected device can not support Secure Erase features.");
}

void EraseFeature::RefuseChangedDrive() {
    LogAndThrow<FeatException>("ExecuteImp", FeatException::eDeviceChanged, "Selected device has changed.");
}

void EraseFeature::RefuseLockedDrive() {
    Logger::LogErr("ExecuteImp", "Selected device is locked.");
    throw FeatException(FeatException::eEncrypted, "Selected device is encrypted.");
}

}  // namespace ostrivan
