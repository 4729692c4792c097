#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrivan {

using Bytes = std::vector<uint8_t>;

// Pairs of hexadecimal digits, with blanks between them wherever they help the reader.
inline Bytes FromHex(std::string text) {
    std::erase(text, ' ');
    Bytes bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

inline Bytes FromText(std::string_view text) {
    return {text.begin(), text.end()};
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes ZeroPadded(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

}  // namespace ostrivan
