// What a disk clean-up is told and what it reports. A handler is one of Windows' disk-cleanup handlers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrivan {

// The results of the clean-up operations, and the helper program's statuses. Here 0 is success.
inline constexpr int kCleanOk = 0;
inline constexpr int kCleanFailed = 1;
inline constexpr int kCleanInitFailed = 2;  // the helper, or COM in it, could not be started
inline constexpr int kCleanScanFailed = 3;
inline constexpr int kCleanPurgeFailed = 4;

// After a scan, what a handler can free on a volume; after a purge, what it has freed.
struct VolCleanSize {
    std::wstring volume;  // "C:"
    uint64_t bytes = 0;
};

struct CleanHandlerInfo {
    std::wstring defName;  // the name of the handler's registry key
    // Known only inside the helper program: the pipe does not carry these two.
    std::wstring dispName;
    std::wstring description;
    uint64_t bytesUsed = 0;
    bool isStateFlag = false;  // selected at the last purge
    uint32_t priority = 0;
    bool isViewBtn = false;  // has a dialog of its own
    std::vector<VolCleanSize> volCleanSizes;
};

struct CleanSelInfo {
    bool isStateFlag = false;  // true: purge it
    std::wstring defName;
};

}  // namespace ostrivan
