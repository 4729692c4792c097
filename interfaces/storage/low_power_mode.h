// Switches the low-power mode of one of our NVMe drives.
//
// A command object: the caller owns it and ends it with Release; one thread at a time may use it.
#pragma once

#include "interfaces/storage/command_object.h"

namespace ostrivan {

struct IKivLowPowerMode : ICommandObject {
    static constexpr const char* kId = "{A55E5356-5357-4E85-86BA-6827757F6EFD}";

    virtual int EnableLPM() = 0;
    virtual int DisableLPM() = 0;
    // Stores whether the drive offers autonomous power state transitions. A failure leaves `status` untouched.
    virtual int CheckLPMStatus(bool* status) = 0;

protected:
    ~IKivLowPowerMode() = default;
};

}  // namespace ostrivan
