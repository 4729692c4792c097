#pragma once

#include <string_view>

namespace ostrivan {

// Compares part by part between the dots: two numbers by value, anything else by its bytes. Where one text runs out of
// parts first it is the older one, so 2.0 is older than 2.0.0.
bool IsOlderVersion(std::string_view version, std::string_view other);

}  // namespace ostrivan
