#include "sim/portable/shadow_area.h"

#include <algorithm>
#include <utility>

namespace ostrivan::sim::portable {
namespace {

constexpr size_t kSectorSize = 512;
constexpr uint32_t kMaxMebibytes = 256;

enum Action : uint8_t { kBegin = 1, kEnd = 2, kFinish = 3 };
enum Access : uint8_t { kReadBack = 0, kWrite = 1 };
enum Offset : size_t { kMebibytes = 16, kAccess = 32, kVersion = 48, kTrailer = 56 };

}  // namespace

bool ShadowArea::Control(ByteView block) {
    if (block.size() != kSectorSize) return false;
    switch (block[0]) {
        case kBegin: return Begin(block.Le32(kMebibytes), block[kAccess]);
        case kEnd: return End();
        case kFinish: return Finish(block);
        default: return false;
    }
}

bool ShadowArea::Begin(uint32_t mebibytes, uint8_t access) {
    if (mebibytes > kMaxMebibytes || access > kWrite) return false;
    state_ = access == kWrite ? State::kWriting : State::kReading;
    readOffset_ = 0;
    if (access == kWrite) {
        valid = false;
        declaredSize_ = size_t{mebibytes} << 20;
        image.clear();
        image.reserve(declaredSize_);
    }
    return true;
}

bool ShadowArea::Write(ByteView chunk) {
    const bool fits = chunk.size() % kSectorSize == 0 && image.size() + chunk.size() <= declaredSize_;
    if (state_ != State::kWriting || !fits) return false;
    Append(image, chunk);
    return true;
}

bool ShadowArea::Read(std::span<uint8_t> buffer) {
    if (state_ != State::kReading) return false;
    const ByteView rest = ByteView(image).From(std::min(readOffset_, image.size()));
    std::ranges::fill(buffer, 0);
    std::copy_n(rest.begin(), std::min(rest.size(), buffer.size()), buffer.begin());
    readOffset_ += buffer.size();
    return true;
}

bool ShadowArea::End() {
    const State ended = std::exchange(state_, State::kIdle);
    return ended == State::kReading || (ended == State::kWriting && image.size() == declaredSize_);
}

bool ShadowArea::Finish(ByteView block) {
    if (state_ != State::kIdle || valid || image.size() != declaredSize_) return false;
    version = block.Sub(kVersion, kTrailer - kVersion).ToBytes();
    trailer = block.From(kTrailer).ToBytes();
    valid = true;
    return true;
}

}  // namespace ostrivan::sim::portable
