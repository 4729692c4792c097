#pragma once

#include <map>
#include <span>

#include "common/bytes.h"

namespace ostrivan::sim {

// A drive's medium. Only written sectors take memory; the others read as zeros.
class Sectors {
public:
    enum class Defect {
        kUntilRewritten,  // unreadable until it is written
        kPermanent,       // neither readable nor writable
        kTransient,       // fails one read
    };

    Sectors(uint64_t count, uint32_t size) : count_(count), size_(size) {}

    uint64_t Count() const { return count_; }
    uint32_t Size() const { return size_; }
    uint64_t Capacity() const { return count_ * size_; }
    // Whether `bytes` are whole sectors that lie on the medium.
    bool Holds(uint64_t lba, size_t bytes) const;

    // False, with nothing transferred, for a range that the medium does not hold or that has a defect.
    [[nodiscard]] bool Read(uint64_t lba, std::span<uint8_t> buffer);
    [[nodiscard]] bool Write(uint64_t lba, ByteView data);

    // The test's own view, which defects do not hinder.
    Bytes Peek(uint64_t lba) const;
    size_t WrittenCount() const { return written_.size(); }

    void Damage(uint64_t lba, Defect defect = Defect::kUntilRewritten) { defects_[lba] = defect; }
    bool IsDamaged(uint64_t lba) const { return defects_.contains(lba); }
    void Erase() { written_.clear(); }

private:
    uint64_t count_;
    uint32_t size_;
    std::map<uint64_t, Bytes> written_;
    std::map<uint64_t, Defect> defects_;
};

}  // namespace ostrivan::sim
