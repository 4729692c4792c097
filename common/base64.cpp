#include "common/base64.h"

namespace ostrivan {

Bytes Base64Decode(std::string_view text) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr int kBitsPerCharacter = 6;

    Bytes bytes;
    bytes.reserve(text.size());  // keys pass through here, and growing would leave copies of them behind
    uint32_t pending = 0;
    int pendingBits = 0;
    for (const char c : text) {
        const size_t value = kAlphabet.find(c);
        if (value == kAlphabet.npos) break;
        pending = pending << kBitsPerCharacter | static_cast<uint32_t>(value);
        pendingBits += kBitsPerCharacter;
        if (pendingBits >= 8) {
            pendingBits -= 8;
            bytes.push_back(static_cast<uint8_t>(pending >> pendingBits));
        }
    }
    return bytes;
}

}  // namespace ostrivan
