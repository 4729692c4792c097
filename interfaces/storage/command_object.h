// The base of every command object: one job on one drive, made by IKivManager::CreateObject.
//
// The caller owns the object and ends it with Release. The object owns its transports, and depends neither on the
// device index nor on the factory that made it, only on its library staying loaded. One thread at a time may use it.
//
// Each interface derived from this one carries the text that asks for it as `static constexpr const char* kId`.
#pragma once

#include "interfaces/abi.h"
#include "interfaces/result.h"

namespace ostrivan {

// What command objects answer besides kSuccess and kFailure (a refusal).
inline constexpr int kCommandStdException = 5;  // a standard exception was caught
inline constexpr int kCommandDriveError = 6;    // the drive could not be reached, or it failed the command
inline constexpr int kCommandDriveBusy = 7;     // the drive stayed busy during a firmware download

struct ICommandObject {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

protected:
    ~ICommandObject() = default;
};

}  // namespace ostrivan
