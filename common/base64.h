#pragma once

#include <string_view>

#include "common/bytes.h"

namespace ostrivan {

// Decodes RFC 4648 text up to the first "=" or other character outside the alphabet; the rest is ignored.
Bytes Base64Decode(std::string_view text);

}  // namespace ostrivan
