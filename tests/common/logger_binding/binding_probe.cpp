#include "common/log.h"

// The logger that this library's binding gives, after it has logged a line.
extern "C" ostrivan::ILogMsg* ProbeLogger() {
    LOG_ERROR(L"probe");
    return ostrivan::GetLoggerInstance();
}
