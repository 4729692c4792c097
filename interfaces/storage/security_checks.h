// Which kinds of drive security a drive supports and has switched on. The caller owns the check objects and every
// status object that they hand out, and uses each from one thread at a time. A status is stored only on success.
#pragma once

#include <cstdint>

#include "interfaces/storage/command_object.h"

namespace ostrivan {

// The raw IDENTIFY DEVICE data of a SATA drive.
struct IKivDevIdentifyBuffer : ICommandObject {
    static constexpr const char* kId = "{C28F8A5C-BA1B-4DB6-A931-67605DA1E1A7}";

    virtual int Execute() = 0;
    // 512 bytes, valid while the object lives and refreshed by each `Execute`.
    virtual const uint8_t* GetBuffer() = 0;

protected:
    ~IKivDevIdentifyBuffer() = default;
};

// Class 0 is the ATA security feature set: a password that the computer's firmware asks for.
struct IKivClass0Check : ICommandObject {
    static constexpr const char* kId = "{2CE9BCC3-51CC-442C-AAD5-8CD4443273BF}";

    struct __IClass0Status : ICommandObject {
        virtual bool IsClass0Supported() = 0;
        virtual bool IsClass0Enabled() = 0;

    protected:
        ~__IClass0Status() = default;
    };

    virtual int GetClass0Status(__IClass0Status** out) = 0;

protected:
    ~IKivClass0Check() = default;
};

// eDrive is hardware encryption managed by Windows.
struct IKiveDriveCheck : ICommandObject {
    static constexpr const char* kId = "{D4500306-B313-421C-8337-49E3C459CEF9}";

    struct __IEDriveStatus : ICommandObject {
        virtual bool IsEDriveSupported() = 0;
        virtual bool IsEDriveEnabled() = 0;

    protected:
        ~__IEDriveStatus() = default;
    };

    virtual int GetEDriveStatus(__IEDriveStatus** out) = 0;
    virtual int SetEDriveSupported(bool on) = 0;

protected:
    ~IKiveDriveCheck() = default;
};

// The Locking feature of TCG Level 0 Discovery.
struct IKivTcgCheck : ICommandObject {
    static constexpr const char* kId = "{C659CC70-1EA9-4C9C-BF2C-87C7A5159426}";

    struct __ITCGStatus : ICommandObject {
        virtual bool IsLockingSupported() = 0;
        virtual bool IsLockingEnabled() = 0;
        virtual bool IsTcgLocked() = 0;

    protected:
        ~__ITCGStatus() = default;
    };

    virtual int GetTCGStatus(__ITCGStatus** out) = 0;

protected:
    ~IKivTcgCheck() = default;
};

}  // namespace ostrivan
