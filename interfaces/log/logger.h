// The service's one log, kept by Logger.dll. Libraries reach it through the macros of common/log.h.
//
// The logger belongs to Logger.dll, which destroys it when it is unloaded. Any thread may call it.
#pragma once

#include "interfaces/abi.h"

namespace ostrivan {

enum LogLevel : unsigned {
    kLogVerbose = 1,
    kLogDebug = 2,
    kLogInfo = 3,
    kLogError = 4,
    kLogCritical = 5,
};

struct ILogMsg {
    virtual void* DeletingDestructor(unsigned flags) = 0;

    // Writes one line if `level` reaches the configured minimum. No text may be null.
    virtual void Log(int line, const wchar_t* function, const wchar_t* module, unsigned level, const wchar_t* text) = 0;

protected:
    ~ILogMsg() = default;
};

// Stores the logger, creating it on the first call. Leaves `*out` as it was when there is none.
extern "C" void GetLogger(ILogMsg** out);

}  // namespace ostrivan
