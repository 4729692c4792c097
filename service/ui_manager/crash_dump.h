#pragma once

#include <windows.h>

namespace ostrivan {

// While one exists, an unhandled exception on any thread writes "OstCrashdump.mdmp" beside the library before the
// process ends.
class CrashDump {
public:
    CrashDump();
    CrashDump(const CrashDump&) = delete;
    ~CrashDump() { SetUnhandledExceptionFilter(previous_); }

private:
    LPTOP_LEVEL_EXCEPTION_FILTER previous_;
};

}  // namespace ostrivan
