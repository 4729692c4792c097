// The model-list file: a header and then the text in UTF-16LE, padded to whole blocks. Every 16-byte block is
// enciphered on its own with AES-256.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ostrivan::model_list {

inline constexpr char kFileName[] = "SEML.enc";
inline constexpr size_t kKeySize = 32;

// The header holds the signature and the length of the text in bytes, as a signed little-endian 32-bit number.
inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kLengthOffset = 16;
inline constexpr std::array<uint8_t, 16> kSignature = {'V', 'e', 'l', 'm', 'o', 'r', 'a', ' ',
                                                       'S', 'E', 'M', 'L', ' ', '1', '.', '0'};

}  // namespace ostrivan::model_list
