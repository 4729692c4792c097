// Bounds-checked access to bytes that come from, or go to, a drive, a file or a peer.
//
// Every access outside the bytes throws std::out_of_range, which the boundary guard turns into a result code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ostrivan {

using Bytes = std::vector<uint8_t>;

[[noreturn]] void ThrowOutOfBounds(size_t offset, size_t count, size_t size);

inline void CheckBounds(size_t offset, size_t count, size_t size) {
    if (offset > size || count > size - offset) ThrowOutOfBounds(offset, count, size);
}

// Reads borrowed bytes. Converts from a vector, an array or a span of bytes.
class ByteView : public std::span<const uint8_t> {
public:
    using span::span;
    constexpr ByteView(std::span<const uint8_t> bytes) : span(bytes) {}

    static ByteView Of(const void* data, size_t size) { return {static_cast<const uint8_t*>(data), size}; }
    static ByteView Of(std::string_view text) { return Of(text.data(), text.size()); }

    ByteView Sub(size_t offset, size_t count) const {
        CheckBounds(offset, count, size());
        return subspan(offset, count);
    }
    ByteView From(size_t offset) const {
        CheckBounds(offset, 0, size());
        return subspan(offset);
    }

    uint8_t U8(size_t offset) const { return Sub(offset, 1)[0]; }
    bool Bit(size_t offset, unsigned bit) const { return (U8(offset) >> bit & 1) != 0; }
    uint16_t Le16(size_t offset) const { return static_cast<uint16_t>(Le(offset, 2)); }
    uint32_t Le32(size_t offset) const { return static_cast<uint32_t>(Le(offset, 4)); }
    uint64_t Le64(size_t offset) const { return Le(offset, 8); }
    uint16_t Be16(size_t offset) const { return static_cast<uint16_t>(Be(offset, 2)); }
    uint32_t Be32(size_t offset) const { return static_cast<uint32_t>(Be(offset, 4)); }
    uint64_t Be64(size_t offset) const { return Be(offset, 8); }

    // A number of any width up to 8 bytes.
    uint64_t Le(size_t offset, size_t width) const;
    uint64_t Be(size_t offset, size_t width) const;

    // A copy of one of the operating system's own structures.
    template <class Record>
    requires std::is_trivially_copyable_v<Record> Record Read(size_t offset = 0)
    const {
        Record record;
        std::memcpy(&record, Sub(offset, sizeof record).data(), sizeof record);
        return record;
    }

    // The bytes as they are, zero bytes included.
    std::string Text() const { return {begin(), end()}; }
    std::string Text(size_t offset, size_t count) const { return Sub(offset, count).Text(); }
    Bytes ToBytes() const { return {begin(), end()}; }
};

// Writes fields into borrowed bytes of a fixed size. Calls can be chained.
class ByteWriter {
public:
    explicit ByteWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}

    ByteWriter& U8(size_t offset, uint8_t value) { return Le(offset, 1, value); }
    ByteWriter& Le16(size_t offset, uint16_t value) { return Le(offset, 2, value); }
    ByteWriter& Le32(size_t offset, uint32_t value) { return Le(offset, 4, value); }
    ByteWriter& Le64(size_t offset, uint64_t value) { return Le(offset, 8, value); }
    ByteWriter& Be16(size_t offset, uint16_t value) { return Be(offset, 2, value); }
    ByteWriter& Be32(size_t offset, uint32_t value) { return Be(offset, 4, value); }
    ByteWriter& Be64(size_t offset, uint64_t value) { return Be(offset, 8, value); }

    // The low `width` bytes of a number.
    ByteWriter& Le(size_t offset, size_t width, uint64_t value);
    ByteWriter& Be(size_t offset, size_t width, uint64_t value);

    ByteWriter& Copy(size_t offset, ByteView source);
    ByteWriter& Fill(size_t offset, size_t count, uint8_t value);
    // A text field of fixed width; a text that does not fit throws.
    ByteWriter& Text(size_t offset, size_t width, std::string_view text, char padding = '\0');

    template <class Record>
    requires std::is_trivially_copyable_v<Record> ByteWriter& Write(size_t offset, const Record& record) {
        return Copy(offset, ByteView::Of(&record, sizeof record));
    }

private:
    std::span<uint8_t> Field(size_t offset, size_t count) const;

    std::span<uint8_t> bytes_;
};

void Append(Bytes& bytes, ByteView more);

// Two lower-case digits a byte.
std::string ToHex(ByteView bytes);
// Takes either case and skips blanks. Throws std::invalid_argument for anything else, or an odd number of digits.
Bytes FromHex(std::string_view text);

}  // namespace ostrivan
