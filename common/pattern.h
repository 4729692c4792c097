#pragma once

#include <string_view>

namespace ostrivan {

// Whether an ECMAScript regular expression covers the whole text, without regard to case. Throws for a bad pattern.
bool MatchesWhole(const char* pattern, std::string_view text);

}  // namespace ostrivan
