#include "service/version/version_order.h"

#include <algorithm>

#include "common/text.h"

namespace ostrivan {
namespace {

bool IsNumber(std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == part.npos;
}

// Padded to one width, numbers of any length order as their texts do.
bool IsLowerPart(std::string part, std::string other) {
    if (IsNumber(part) && IsNumber(other)) {
        const size_t width = std::max(part.size(), other.size());
        part.insert(0, width - part.size(), '0');
        other.insert(0, width - other.size(), '0');
    }
    return part < other;
}

}  // namespace

bool IsOlderVersion(std::string_view version, std::string_view other) {
    return std::ranges::lexicographical_compare(Split(version, '.'), Split(other, '.'), IsLowerPart);
}

}  // namespace ostrivan
