#include "storage/commands/nvme/self_test_log.h"

#include <algorithm>

namespace ostrivan {
namespace {

constexpr std::size_t kFirstEntry = 4;
constexpr std::size_t kEntrySize = 28;

// Offsets in an entry.
constexpr std::size_t kStatus = 0;
constexpr std::size_t kValidFlags = 2;
constexpr std::size_t kPowerOnHours = 4;
constexpr std::size_t kFailingLba = 16;

constexpr unsigned kFailingLbaValidBit = 1;
constexpr std::uint8_t kResultUnused = 0x0F;

std::uint8_t ResultOf(ByteView entry) {
    return entry.U8(kStatus) & 0x0F;
}

std::int32_t TypeOf(ByteView entry) {
    switch (static_cast<SelfTestCode>(entry.U8(kStatus) >> 4)) {
        case SelfTestCode::Short: return kSelfTestShort;
        case SelfTestCode::Extended: return kSelfTestExtended;
        default: return kSelfTestOther;
    }
}

}  // namespace

NVMeSelfTestLog::NVMeSelfTestLog(ByteView page) {
    std::ranges::copy(page.Sub(0, kSize), bytes_.begin());
}

std::uint8_t NVMeSelfTestLog::LatestResult() const {
    return ResultOf(Entry(0));
}

ByteView NVMeSelfTestLog::Entry(std::size_t index) const {
    return ByteView(bytes_).Sub(kFirstEntry + index * kEntrySize, kEntrySize);
}

void OstNVMeSelftestCommon::ParseSelfTestLog(const NVMeSelfTestLog& log, std::vector<SelfTestLogEntry>& list) {
    for (std::size_t i = 0; i < NVMeSelfTestLog::kEntryCount; ++i) {
        const ByteView entry = log.Entry(i);
        if (ResultOf(entry) == kResultUnused) {
            continue;
        }
        list.push_back({
            .type = TypeOf(entry),
            .status = ResultOf(entry),
            .powerOnHours = static_cast<std::int32_t>(entry.Le32(kPowerOnHours)),
            .reserved = static_cast<std::int32_t>(entry.Le32(kPowerOnHours + 4)),
            .failingLba = entry.Bit(kValidFlags, kFailingLbaValidBit) ? entry.Le64(kFailingLba) : 0,
        });
    }
}

}  // namespace ostrivan
