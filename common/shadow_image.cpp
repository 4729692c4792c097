#include "common/shadow_image.h"

#include <utility>

#include "common/files.h"
#include "common/folders.h"
#include "interfaces/storage/portable_ssd.h"

namespace ostrivan {
namespace {

constexpr uint64_t kImageUnit = 1 << 20;
constexpr size_t kMinTail = portable::kImageVersionSize;
constexpr size_t kMaxTail = kMinTail + portable::kMaxImageTrailerSize;

}  // namespace

std::wstring GetShadowImageFolder() {
    return InDataFolder(L"B0ED1BB6-0C9B-467B-AA1A-D27AE44DCEBA");
}

std::optional<ShadowImageFile> ShadowImageFile::Open(const std::wstring& path) {
    ShadowImageFile image;
    image.file_.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    const std::optional<uint64_t> length = image.file_ ? FileSize(image.file_.get()) : std::nullopt;
    if (!length) return std::nullopt;

    const auto tail = static_cast<size_t>(*length % kImageUnit);
    if (tail < kMinTail || tail > kMaxTail || !std::in_range<uint32_t>(*length - tail)) return std::nullopt;

    image.imageLength_ = static_cast<uint32_t>(*length - tail);
    image.closingBlock_.resize(kMinTail);
    image.trailer_.resize(tail - kMinTail);
    const bool hasTail =
        image.Seek(image.imageLength_) && image.Read(image.closingBlock_) && image.Read(image.trailer_);
    if (!hasTail || !image.Seek(0)) return std::nullopt;
    return image;
}

bool ShadowImageFile::Read(std::span<uint8_t> piece) {
    return piece.empty() || std::cmp_equal(ReadFromFile(file_.get(), piece), piece.size());
}

bool ShadowImageFile::Seek(uint32_t offset) {
    return SetFilePointerEx(file_.get(), LARGE_INTEGER{.QuadPart = offset}, nullptr, FILE_BEGIN);
}

}  // namespace ostrivan
