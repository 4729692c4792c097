// The attributes in a SATA drive's SMART data, and what each says about the drive's health.
#pragma once

#include <cstdint>
#include <vector>

#include "common/bytes.h"

namespace ostrivan {

struct SmartAttributeRow {
    // The attributes with a meaning of their own to us.
    enum Id : uint8_t {
        kPowerCycles = 12,
        kUsedReservedBlocks = 179,
        kUncorrectableErrors = 187,
        kAirflowTemperature = 190,
        kEccErrorRate = 195,
        kTotalLbasWritten = 241,
    };

    // kHealthGood, kHealthFair or kHealthCritical.
    int32_t Health() const;

    uint8_t id;
    uint8_t threshold;
    uint8_t current;
    uint8_t worst;
    uint64_t raw;  // 48 bits
};

// The attributes that the drive reports, in its order.
std::vector<SmartAttributeRow> ParseSmartAttributes(ByteView data, ByteView thresholds);

bool HasValidSmartChecksum(ByteView data);

}  // namespace ostrivan
