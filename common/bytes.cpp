#include "common/bytes.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace ostrivan {

void ThrowOutOfBounds(size_t offset, size_t count, size_t size) {
    throw std::out_of_range(std::to_string(count) + " bytes at offset " + std::to_string(offset) + " lie outside " +
                            std::to_string(size) + " bytes");
}

uint64_t ByteView::Le(size_t offset, size_t width) const {
    const ByteView field = Sub(offset, width);
    uint64_t value = 0;
    for (auto byte = field.rbegin(); byte != field.rend(); ++byte) value = value << 8 | *byte;
    return value;
}

uint64_t ByteView::Be(size_t offset, size_t width) const {
    uint64_t value = 0;
    for (const uint8_t byte : Sub(offset, width)) value = value << 8 | byte;
    return value;
}

ByteWriter& ByteWriter::Le(size_t offset, size_t width, uint64_t value) {
    for (uint8_t& byte : Field(offset, width)) {
        byte = static_cast<uint8_t>(value);
        value >>= 8;
    }
    return *this;
}

ByteWriter& ByteWriter::Be(size_t offset, size_t width, uint64_t value) {
    Le(offset, width, value);
    std::ranges::reverse(Field(offset, width));
    return *this;
}

ByteWriter& ByteWriter::Copy(size_t offset, ByteView source) {
    std::ranges::copy(source, Field(offset, source.size()).begin());
    return *this;
}

ByteWriter& ByteWriter::Fill(size_t offset, size_t count, uint8_t value) {
    std::ranges::fill(Field(offset, count), value);
    return *this;
}

ByteWriter& ByteWriter::Text(size_t offset, size_t width, std::string_view text, char padding) {
    CheckBounds(0, text.size(), width);
    return Fill(offset, width, static_cast<uint8_t>(padding)).Copy(offset, ByteView::Of(text));
}

std::span<uint8_t> ByteWriter::Field(size_t offset, size_t count) const {
    CheckBounds(offset, count, bytes_.size());
    return bytes_.subspan(offset, count);
}

void Append(Bytes& bytes, ByteView more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

std::string ToHex(ByteView bytes) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

Bytes FromHex(std::string_view text) {
    Bytes bytes;
    while (!text.empty()) {
        if (text.front() == ' ') {
            text.remove_prefix(1);
            continue;
        }
        uint8_t byte = 0;
        if (text.size() < 2 || std::from_chars(text.data(), text.data() + 2, byte, 16).ptr != text.data() + 2) {
            throw std::invalid_argument("not hexadecimal bytes");
        }
        bytes.push_back(byte);
        text.remove_prefix(2);
    }
    return bytes;
}

}  // namespace ostrivan
