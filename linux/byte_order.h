// Numbers in byte buffers. The span forms check their bounds and are the ones for a drive's or a file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace ostrivan {

using ByteSpan = std::span<const uint8_t>;

inline uint8_t ByteAt(ByteSpan bytes, size_t offset) {
    if (offset >= bytes.size()) {
        throw std::out_of_range("Read past the end of a buffer.");
    }
    return bytes[offset];
}

inline uint16_t Le16At(ByteSpan bytes, size_t offset) {
    return static_cast<uint16_t>(ByteAt(bytes, offset) | ByteAt(bytes, offset + 1) << 8);
}

inline uint32_t Le32At(ByteSpan bytes, size_t offset) {
    return Le16At(bytes, offset) | uint32_t{Le16At(bytes, offset + 2)} << 16;
}

inline uint16_t Be16At(ByteSpan bytes, size_t offset) {
    return static_cast<uint16_t>(ByteAt(bytes, offset) << 8 | ByteAt(bytes, offset + 1));
}

inline uint32_t LoadBe32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

inline void StoreBe32(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

inline void StoreLe16(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

inline void StoreLe32(uint8_t* bytes, uint32_t value) {
    StoreLe16(bytes, static_cast<uint16_t>(value));
    StoreLe16(bytes + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace ostrivan
