#include "storage/commands/nvme/vendor_info.h"

#include <algorithm>

namespace ostrivan {
namespace {

constexpr std::size_t kVersionBytes[] = {32, 33, 36, 37};
constexpr std::size_t kEntryCount = 48;
constexpr std::size_t kEntries = 52;
constexpr std::size_t kEntrySize = 4;

}  // namespace

NVMeVendorInfo ParseVendorInfo(ByteView block) {
    NVMeVendorInfo info;
    std::ranges::copy(block.Sub(0, info.header.size()), info.header.begin());
    info.word32 = block.Le32(32);
    info.word36 = block.Le32(36);

    for (const std::size_t offset : kVersionBytes) {
        const std::uint8_t digits = block.U8(offset);
        info.versionText += std::to_string(digits >> 4) + std::to_string(digits & 0x0F);
    }

    const std::size_t count = std::min<std::size_t>(block.Le32(kEntryCount), (block.size() - kEntries) / kEntrySize);
    for (std::size_t i = 0; i < count; ++i) {
        info.entries.push_back(block.Le32(kEntries + i * kEntrySize));
    }
    return info;
}

}  // namespace ostrivan
