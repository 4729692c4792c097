// What must be known before a drive is optimized: whether it supports TRIM and whether it is locked. The caller owns
// the object and uses it from one thread at a time. Both flags are false until a retrieval succeeds.
#pragma once

#include "interfaces/storage/command_object.h"

namespace ostrivan {

struct IKivDevInfo4PO : ICommandObject {
    static constexpr const char* kId = "{8D0EC493-4960-48B4-B6D0-7934A031CB2B}";

    // Updates both flags.
    virtual int RetrieveInfo() = 0;
    // Updates the locked flag only.
    virtual int RetrieveLockInfo() = 0;
    virtual bool IsTrimSupported() = 0;
    virtual bool IsLocked() = 0;
    // Sends an identify command and keeps nothing.
    virtual int ExecuteIdentify() = 0;

protected:
    ~IKivDevInfo4PO() = default;
};

}  // namespace ostrivan
