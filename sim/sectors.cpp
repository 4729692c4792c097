#include "sim/sectors.h"

#include <algorithm>
#include <ranges>

namespace ostrivan::sim {
namespace {

template <class Map>
auto Between(Map& map, uint64_t first, uint64_t end) {
    return std::ranges::subrange(map.lower_bound(first), map.lower_bound(end));
}

}  // namespace

bool Sectors::Holds(uint64_t lba, size_t bytes) const {
    return bytes % size_ == 0 && lba <= count_ && bytes / size_ <= count_ - lba;
}

bool Sectors::Read(uint64_t lba, std::span<uint8_t> buffer) {
    if (!Holds(lba, buffer.size())) return false;
    const uint64_t end = lba + buffer.size() / size_;
    if (const auto defects = Between(defects_, lba, end); !defects.empty()) {
        if (defects.front().second == Defect::kTransient) defects_.erase(defects.begin());
        return false;
    }
    std::memset(buffer.data(), 0, buffer.size());
    for (const auto& [at, sector] : Between(written_, lba, end)) ByteWriter(buffer).Copy((at - lba) * size_, sector);
    return true;
}

bool Sectors::Write(uint64_t lba, ByteView data) {
    if (!Holds(lba, data.size())) return false;
    const uint64_t end = lba + data.size() / size_;
    const auto defects = Between(defects_, lba, end);
    if (std::ranges::any_of(defects, [](const auto& defect) { return defect.second == Defect::kPermanent; }))
        return false;
    defects_.erase(defects.begin(), defects.end());
    for (uint64_t at = lba; at < end; ++at) written_[at] = data.Sub((at - lba) * size_, size_).ToBytes();
    return true;
}

Bytes Sectors::Peek(uint64_t lba) const {
    const auto sector = written_.find(lba);
    return sector == written_.end() ? Bytes(size_) : sector->second;
}

}  // namespace ostrivan::sim
