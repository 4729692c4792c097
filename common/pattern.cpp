#include "common/pattern.h"

#include <regex>

namespace ostrivan {

bool MatchesWhole(const char* pattern, std::string_view text) {
    return std::regex_match(text.begin(), text.end(), std::regex(pattern, std::regex::ECMAScript | std::regex::icase));
}

}  // namespace ostrivan
