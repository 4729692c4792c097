// The file from which a portable drive's shadow area is written: an image of whole MiB, then the 8-byte closing block
// that holds its version, then a trailer of at most 456 bytes.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "common/bytes.h"
#include "common/handle.h"

namespace ostrivan {

// Where the file is downloaded to, without a trailing backslash. Empty when Windows cannot name the data folder.
std::wstring GetShadowImageFolder();

// While one is open, nobody can change or remove the file.
class ShadowImageFile {
public:
    // Nothing for a file that cannot be read or is not of that form.
    static std::optional<ShadowImageFile> Open(const std::wstring& path);

    uint32_t ImageLength() const { return imageLength_; }
    const Bytes& ClosingBlock() const { return closingBlock_; }
    const Bytes& Trailer() const { return trailer_; }

    // The next bytes of the image. False unless all of `piece` was filled.
    bool Read(std::span<uint8_t> piece);

private:
    ShadowImageFile() = default;

    bool Seek(uint32_t offset);

    Handle file_;
    uint32_t imageLength_ = 0;
    Bytes closingBlock_;
    Bytes trailer_;
};

}  // namespace ostrivan
