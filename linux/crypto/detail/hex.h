// Hexadecimal text. A '-' takes up a place in its group of digits and is otherwise skipped, wherever it stands.
#pragma once

#include <optional>
#include <string_view>

#include "linux/crypto/wiped_vector.h"

namespace ostrivan::crypto {

// Takes up to `width` characters off the end of the text and returns their value; nothing if one is no digit.
std::optional<uint32_t> TakeLastHexGroup(std::string_view& text, size_t width);

// An odd number of characters counts as having a leading zero.
std::optional<WipedBytes> HexToBytes(std::string_view text);

}  // namespace ostrivan::crypto
