// The Windows version as it is reported to this process: no newer than the newest that the program's manifest declares.
//
// Any thread may call.
#pragma once

#include <cstdint>

namespace ostrivan::platform {

struct IReportedVersion {
    virtual bool IsAtLeast(uint32_t major, uint32_t minor) = 0;
    // 0 when Windows does not tell.
    virtual uint32_t BuildNumber() = 0;

protected:
    ~IReportedVersion() = default;
};

extern "C" IReportedVersion* GetPlatformReportedVersion();

inline IReportedVersion& ReportedVersion() {
    return *GetPlatformReportedVersion();
}

}  // namespace ostrivan::platform
