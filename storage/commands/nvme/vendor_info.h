// The block in which our drives describe their firmware build.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace ostrivan {

struct NVMeVendorInfo {
    std::uint32_t word32 = 0;
    std::uint32_t word36 = 0;
    std::string versionText;
    std::array<std::uint8_t, 32> header{};
    std::vector<std::uint32_t> entries;
};

// Takes no more entries than the block can hold, whatever count it claims.
NVMeVendorInfo ParseVendorInfo(ByteView block);

}  // namespace ostrivan
