#include "sim/class_filters.h"

namespace ostrivan::sim {

std::optional<platform::ClassProperty> ClassFilters::Read(platform::FilterList which) {
    const List& list = which == platform::FilterList::kUpper ? upper : lower;
    if (list.readError || !list.names) {
        SetLastError(list.readError ? list.readError : ERROR_INVALID_DATA);
        return std::nullopt;
    }
    return {{list.type, ByteView::Of(list.names->data(), list.names->size() * sizeof(wchar_t)).ToBytes()}};
}

bool ClassFilters::Write(platform::FilterList which, std::span<const wchar_t> names) {
    List& list = which == platform::FilterList::kUpper ? upper : lower;
    if (list.writeError) {
        SetLastError(list.writeError);
        return false;
    }
    list.type = REG_MULTI_SZ;
    list.names.reset();
    if (!names.empty()) list.names.emplace(names.begin(), names.end());
    return true;
}

ClassFilters& ClassFiltersOf(Computer& computer) {
    return computer.Component<ClassFilters>();
}

extern "C" platform::IClassFilters* GetPlatformClassFilters() {
    return &ClassFiltersOf(Computer::Current());
}

}  // namespace ostrivan::sim
