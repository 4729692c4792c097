/*
 * Reads hexadecimal text from its end, so that groups line up with the least significant digit and
 * only the first can be short.
 */
#include "linux/crypto/detail/hex.h"

#include <algorithm>
#include <charconv>

namespace ostrivan::crypto {

std::optional<uint32_t> TakeLastHexGroup(std::string_view& text, size_t width) {
    // With width 2, "ABC" gives 0xBC and leaves "A". More than 8 digits would push the top ones
    // out of the value.
    const std::string_view group = text.substr(text.size() - std::min(width, text.size()));
    text.remove_suffix(group.size());

    uint32_t value = 0;
    for (const char& character : group) {
        if (character == '-') {
            continue;
        }
        uint32_t digit = 0;
        if (std::from_chars(&character, &character + 1, digit, 16).ec != std::errc()) {
            return std::nullopt;
        }
        value = value << 4 | digit;
    }
    return value;
}

std::optional<WipedBytes> HexToBytes(std::string_view text) {
    WipedBytes bytes((text.size() + 1) / 2);
    // Rounding up gives exactly one byte per group: "ABC" fills 0xBC, then 0x0A.
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
        const std::optional<uint32_t> value = TakeLastHexGroup(text, 2);
        if (!value) {
            return std::nullopt;
        }
        *byte = static_cast<uint8_t>(*value);
    }
    return bytes;
}

}  // namespace ostrivan::crypto
