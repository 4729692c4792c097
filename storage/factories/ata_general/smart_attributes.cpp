#include "storage/factories/ata_general/smart_attributes.h"

#include <numeric>

#include "interfaces/storage/smart_info.h"

namespace ostrivan {
namespace {

// The data and the thresholds lay their entries out alike.
constexpr size_t kFirstEntry = 2;
constexpr size_t kEntrySize = 12;
constexpr size_t kEntryCount = 30;

struct Limits {
    uint8_t criticalBelow;
    uint8_t fairBelow;
};

constexpr Limits kReservedBlockLimits{.criticalBelow = 5, .fairBelow = 20};
constexpr Limits kWearLimits{.criticalBelow = 24, .fairBelow = 34};

int32_t Grade(uint8_t value, Limits limits) {
    if (value < limits.criticalBelow) return kHealthCritical;
    return value < limits.fairBelow ? kHealthFair : kHealthGood;
}

}  // namespace

int32_t SmartAttributeRow::Health() const {
    switch (id) {
        case kUsedReservedBlocks: return Grade(current, kReservedBlockLimits);
        case kTotalLbasWritten: return Grade(current, kWearLimits);
        case kUncorrectableErrors:
        case kEccErrorRate: return raw != 0 ? kHealthCritical : kHealthGood;
        default: return current < threshold ? kHealthCritical : kHealthGood;
    }
}

std::vector<SmartAttributeRow> ParseSmartAttributes(ByteView data, ByteView thresholds) {
    std::vector<SmartAttributeRow> rows;
    for (size_t i = 0; i < kEntryCount; ++i) {
        const size_t offset = kFirstEntry + i * kEntrySize;
        const ByteView entry = data.Sub(offset, kEntrySize);
        if (entry.U8(0) == 0) continue;
        rows.push_back({.id = entry.U8(0),
                        .threshold = thresholds.U8(offset + 1),
                        .current = entry.U8(3),
                        .worst = entry.U8(4),
                        .raw = entry.Le(5, 6)});
    }
    return rows;
}

bool HasValidSmartChecksum(ByteView data) {
    return std::accumulate(data.begin(), data.end(), 0u) % 256 == 0;
}

}  // namespace ostrivan
