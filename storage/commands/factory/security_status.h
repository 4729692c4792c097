// The status objects that the security checks hand out. Each is a finished answer, which the caller releases.
#pragma once

#include "interfaces/storage/security_checks.h"

namespace ostrivan {

class Class0Status final : public Implements<IKivClass0Check::__IClass0Status> {
public:
    Class0Status(bool supported, bool enabled) : supported_(supported), enabled_(enabled) {}

    void Release() override { delete this; }
    bool IsClass0Supported() override { return supported_; }
    bool IsClass0Enabled() override { return enabled_; }

private:
    bool supported_;
    bool enabled_;
};

class EDriveStatus final : public Implements<IKiveDriveCheck::__IEDriveStatus> {
public:
    EDriveStatus(bool supported, bool enabled) : supported_(supported), enabled_(enabled) {}

    void Release() override { delete this; }
    bool IsEDriveSupported() override { return supported_; }
    bool IsEDriveEnabled() override { return enabled_; }

private:
    bool supported_;
    bool enabled_;
};

class TcgStatus final : public Implements<IKivTcgCheck::__ITCGStatus> {
public:
    TcgStatus(bool supported, bool enabled, bool locked) : supported_(supported), enabled_(enabled), locked_(locked) {}

    void Release() override { delete this; }
    bool IsLockingSupported() override { return supported_; }
    bool IsLockingEnabled() override { return enabled_; }
    bool IsTcgLocked() override { return locked_; }

private:
    bool supported_;
    bool enabled_;
    bool locked_;
};

}  // namespace ostrivan
