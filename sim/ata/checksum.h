#pragma once

#include <numeric>

#include "common/bytes.h"

namespace ostrivan::sim::ata {

// ATA data structures end with a byte that makes all their bytes add up to 0.
inline Bytes WithChecksum(Bytes block) {
    block.back() = static_cast<uint8_t>(-std::accumulate(block.begin(), block.end() - 1, 0));
    return block;
}

}  // namespace ostrivan::sim::ata
