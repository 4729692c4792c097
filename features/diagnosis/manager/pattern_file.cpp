#include "features/diagnosis/manager/pattern_file.h"

#include <windows.h>

#include <algorithm>

#include "interfaces/diagnosis/diagnosis_manager.h"

namespace ostrivan {
namespace {

constexpr size_t kBlockBytes = 4096;
using Block = std::array<uint64_t, kBlockBytes / sizeof(uint64_t)>;

// An xorshift generator.
class PatternGenerator {
public:
    uint64_t Next() {
        const uint64_t t = x_ ^ (x_ << 32);
        x_ = y_;
        y_ = z_;
        z_ = w_;
        w_ ^= (w_ >> 19) ^ t ^ (t >> 16);
        return w_;
    }

private:
    uint64_t x_ = 0x9E3779B97F4A7C15;
    uint64_t y_ = 0xD1B54A32D192ED03;
    uint64_t z_ = 0x8CB92BA72F3D8DD7;
    uint64_t w_ = 0x5EED0F0571A7A4E1;
};

// Never reseeded, so that what an earlier run left on the drive cannot pass for this run's data.
constinit PatternGenerator generator;

// The number of bytes that count towards the digest.
size_t WritePatternBlock(std::FILE* file, Block& block, size_t length) {
    std::ranges::generate(block, [] { return generator.Next(); });
    std::fwrite(block.data(), 1, length, file);
    std::fflush(file);
    return length;
}

size_t ReadBlock(std::FILE* file, Block& block, size_t length) {
    return std::fread(block.data(), 1, length, file);
}

}  // namespace

uint64_t PatternFile::OffsetOf(uint32_t unit) const {
    return unit == units_ ? kIntegrityFileBytes : kIntegrityFileBytes / units_ * unit;
}

bool PatternFile::SeekTo(uint32_t unit) {
    if (!file_) return false;
    std::clearerr(file_);
    return _fseeki64(file_, static_cast<int64_t>(OffsetOf(unit)), SEEK_SET) == 0;
}

template <class Transfer>
std::optional<Sha256Digest> PatternFile::TransferUnit(uint32_t unit, Transfer transfer) {
    Sha256 digest;
    Block block{};
    const uint64_t end = OffsetOf(unit + 1);
    for (uint64_t offset = OffsetOf(unit); offset < end; offset += kBlockBytes) {
        SetLastError(ERROR_SUCCESS);
        const size_t length =
            transfer(file_, block, static_cast<size_t>(std::min<uint64_t>(kBlockBytes, end - offset)));
        if (GetLastError() == ERROR_NOT_READY) return std::nullopt;
        digest.Add(ByteView::Of(block.data(), length));
    }
    return digest.Finish();
}

std::optional<Sha256Digest> PatternFile::WriteUnit(uint32_t unit) {
    return TransferUnit(unit, WritePatternBlock);
}

std::optional<Sha256Digest> PatternFile::ReadUnit(uint32_t unit) {
    return TransferUnit(unit, ReadBlock);
}

}  // namespace ostrivan
