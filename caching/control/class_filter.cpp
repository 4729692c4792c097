// The disk filter's entry in the filter lists of the disk class. The lower list is looked at as well as the upper one:
// an entry left in either would keep Windows from starting once the driver is gone.
#include <algorithm>
#include <cstring>

#include "caching/control/diagnosis_and_clean_up.h"
#include "common/log.h"

namespace ostrivan::caching {
namespace {

std::vector<std::wstring> ParseMultiString(const std::vector<uint8_t>& data) {
    // Room for an odd last byte and for the two terminators, which a stored list may lack.
    std::wstring text(data.size() / sizeof(wchar_t) + 3, L'\0');
    std::ranges::copy(data, reinterpret_cast<uint8_t*>(text.data()));

    std::vector<std::wstring> names;
    for (const wchar_t* name = text.c_str(); *name; name += names.back().size() + 1) names.emplace_back(name);
    return names;
}

// No names give no characters at all.
std::wstring ToMultiString(const std::vector<std::wstring>& names) {
    std::wstring text;
    for (const std::wstring& name : names) text += name + L'\0';
    return names.empty() ? text : text + L'\0';
}

}  // namespace

auto TARVODiagnosisAndCleanUp::GetClassFltrs(platform::FilterList list) -> std::optional<FilterNames> {
    const std::optional<platform::ClassProperty> property = platform::DiskClassFilters().Read(list);
    if (!property && GetLastError() == ERROR_INVALID_DATA) return FilterNames();
    if (!property || property->type != REG_MULTI_SZ) return std::nullopt;
    return ParseMultiString(property->data);
}

bool TARVODiagnosisAndCleanUp::MultiSzSearchAndDeleteCaseInsensitive(FilterNames& names, bool remove) {
    const auto isDiskFilter = [](const std::wstring& name) { return _wcsicmp(name.c_str(), kDiskFilter) == 0; };
    return remove ? std::erase_if(names, isDiskFilter) > 0 : std::ranges::any_of(names, isDiskFilter);
}

Step TARVODiagnosisAndCleanUp::RemoveClassFltr() {
    const auto removeFrom = [](platform::FilterList list) {
        std::optional<FilterNames> names = GetClassFltrs(list);
        if (!names) return Step::Failed;
        if (!MultiSzSearchAndDeleteCaseInsensitive(*names, /*remove=*/true)) return Step::NotFound;
        if (platform::DiskClassFilters().Write(list, ToMultiString(*names))) return Step::Removed;
        LOG_ERROR(L"RemoveClassFltr:  couldn't set registry value! error: with error code " << GetLastError());
        return Step::Failed;
    };

    Step step = Step::NotFound;
    for (const platform::FilterList list : kFilterLists) step = Together(step, removeFrom(list));
    return step;
}

}  // namespace ostrivan::caching
