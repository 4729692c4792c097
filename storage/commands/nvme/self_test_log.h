// The NVMe Device Self-test log, and the codes of the Device Self-test command.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "interfaces/storage/self_test.h"

namespace ostrivan {

enum class SelfTestCode : std::uint8_t { Short = 0x1, Extended = 0x2, Abort = 0xF };

class NVMeSelfTestLog {
public:
    static constexpr std::uint32_t kSize = 564;
    static constexpr std::uint8_t kEntryCount = 20;

    // Keeps the first kSize bytes of `page`.
    explicit NVMeSelfTestLog(ByteView page);

    bool InProgress() const { return bytes_[0] != 0; }
    std::uint8_t Percentage() const { return bytes_[1]; }
    // The result of the newest entry: 0 for passed, Fh when there is none.
    std::uint8_t LatestResult() const;
    // Entries are ordered newest first.
    ByteView Entry(std::size_t index) const;

private:
    std::array<std::uint8_t, kSize> bytes_;
};

struct OstNVMeSelftestCommon {
    // Appends the entries that are in use.
    static void ParseSelfTestLog(const NVMeSelfTestLog& log, std::vector<SelfTestLogEntry>& list);
};

}  // namespace ostrivan
