// The names under which SMART attributes are shown.
#pragma once

#include <cstdint>

namespace ostrivan {

// "Vendor Specific" for an id without a name of its own.
const char* SmartAttributeName(uint8_t id);

}  // namespace ostrivan
