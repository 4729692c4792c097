// The integrity check's test file as a row of equal units, each filled with pseudo-random data and known by its digest.
// The last unit also takes the bytes that are left over.
#pragma once

#include <cstdio>
#include <optional>

#include "common/sha256.h"

namespace ostrivan {

class PatternFile {
public:
    // Borrows the stream. `units` is not 0.
    PatternFile(std::FILE* file, uint32_t units) : file_(file), units_(units) {}

    uint64_t OffsetOf(uint32_t unit) const;
    [[nodiscard]] bool SeekTo(uint32_t unit);

    // Both work at the stream's position, and give the digest of the data, or nothing when the drive is not ready. Any
    // other failure shows as a digest that differs.
    std::optional<Sha256Digest> WriteUnit(uint32_t unit);
    std::optional<Sha256Digest> ReadUnit(uint32_t unit);

private:
    template <class Transfer>
    std::optional<Sha256Digest> TransferUnit(uint32_t unit, Transfer transfer);

    std::FILE* file_;
    uint32_t units_;
};

}  // namespace ostrivan
