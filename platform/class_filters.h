// The filter drivers that Windows attaches to every disk: two list properties of the disk-drive setup class.
//
// A computer whose disk class lists a driver that is gone does not start. After a failure the thread's last error says
// why. Any thread may call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ostrivan::platform {

// The values are SPCRP_UPPERFILTERS and SPCRP_LOWERFILTERS.
enum class FilterList : DWORD { kUpper = 0x11, kLower = 0x12 };

// As stored: nothing says that it is a REG_MULTI_SZ, or that it is terminated.
struct ClassProperty {
    DWORD type = REG_NONE;
    std::vector<uint8_t> data;
};

struct IClassFilters {
    // Fails with ERROR_INVALID_DATA when the class has no such property.
    virtual std::optional<ClassProperty> Read(FilterList list) = 0;
    // Takes a REG_MULTI_SZ with its terminators. No characters at all remove the property.
    virtual bool Write(FilterList list, std::span<const wchar_t> names) = 0;

protected:
    ~IClassFilters() = default;
};

extern "C" IClassFilters* GetPlatformClassFilters();

inline IClassFilters& DiskClassFilters() {
    return *GetPlatformClassFilters();
}

}  // namespace ostrivan::platform
