// The filter lists of the simulated computer's disk class. As made, it has neither.
#pragma once

#include <string>

#include "platform/class_filters.h"
#include "sim/computer.h"

namespace ostrivan::sim {

// Touch it only while the product does not.
struct ClassFilters final : platform::IClassFilters {
    struct List {
        std::optional<std::wstring> names;  // with their terminators
        DWORD type = REG_MULTI_SZ;
        DWORD readError = ERROR_SUCCESS;
        DWORD writeError = ERROR_SUCCESS;
    };

    List upper;
    List lower;

    std::optional<platform::ClassProperty> Read(platform::FilterList which) override;
    bool Write(platform::FilterList which, std::span<const wchar_t> names) override;
};

ClassFilters& ClassFiltersOf(Computer& computer);

}  // namespace ostrivan::sim
