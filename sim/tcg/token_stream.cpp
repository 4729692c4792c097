/*
 * Translates between the token bytes of a payload and trees of Value. ParseCall runs a Reader over
 * a method call and turns any MethodError into an empty result, so malformed input never throws
 * out of it. The accessors of Value check the type before handing out content, which lets callers
 * chain them and leave errors to the surrounding catch. Replies go the other way: the Encode
 * functions append atoms and lists to an Octets and close with a status list.
 */
#include "sim/tcg/token_stream.h"

#include "sim/tcg/opal_uids.h"

namespace ostrivan::sim::tcg {
namespace {

constexpr uint8_t kTinySigned = 0x40;
constexpr uint8_t kShortInteger = 0x80;
constexpr uint8_t kShortBytes = 0xA0;
constexpr uint8_t kMediumBytes = 0xD0;
constexpr uint8_t kLongBytes = 0xE2;
// The low four bits of a short atom hold its length, so 15 bytes is the most it can carry.
constexpr size_t kShortAtomLimit = 16;
constexpr size_t kUidSize = 8;
// Bounds the recursion of Reader::Next, so that a payload full of list starts cannot exhaust the
// stack.
constexpr int kMaxNesting = 16;

// A cursor over a payload that it does not own; the bytes must outlive the reader, but the values
// it returns hold copies.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> payload) : rest_(payload) {}

    bool AtEnd() const { return rest_.empty(); }

    // Consumes the token only when it matches, so callers can try one alternative after another.
    bool Accept(uint8_t token) {
        if (AtEnd() || rest_.front() != token) return false;
        Take(1);
        return true;
    }

    Value Next(int depth = 0) {
        Require(depth < kMaxNesting);
        if (Accept(kStartList)) {
            // An unclosed list ends too: at the end of the payload Accept fails, and the nested
            // Next throws in Take.
            std::vector<Value> items;
            while (!Accept(kEndList)) items.push_back(Next(depth + 1));
            return Value::List(std::move(items));
        }
        if (Accept(kStartName)) {
            // A name has to be a plain atom, while its content may be a list or another named
            // value.
            Value name = Atom();
            Value content = Next(depth + 1);
            Require(Accept(kEndName));
            return Value::Named(std::move(name), std::move(content));
        }
        return Atom();
    }

private:
    std::span<const uint8_t> Take(size_t count) {
        // Must come first, as span::first with a count beyond the size is undefined. This check
        // also stops lengths that promise more than the payload holds.
        Require(count <= rest_.size());
        const auto taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        return taken;
    }

    Value TakeBytes(uint64_t count) {
        const auto bytes = Take(static_cast<size_t>(count));
        return Value::Bytes({bytes.begin(), bytes.end()});
    }

    // Opal has no use for signed or very long integers, so they are refused.
    Value Atom() {
        const uint8_t header = Take(1)[0];
        if (header < kTinySigned) return Value::Integer(header);
        // 84 00 00 10 01 is a 4-byte integer, 0x1001. Widths of 1 to 8 bytes are accepted, and the
        // zero-width header 80 falls through to the Require below.
        if (header > kShortInteger && header <= kShortInteger + sizeof(uint64_t)) {
            return Value::Integer(ReadBigEndian(Take(header - kShortInteger)));
        }
        if ((header & 0xF0) == kShortBytes) return TakeBytes(header & 0x0F);
        // The low three header bits are the high part of the length: D0 20 announces 32 bytes, D1
        // 00 announces 256.
        if ((header & 0xF8) == kMediumBytes) return TakeBytes((header & 0x07) * 256 + Take(1)[0]);
        Require(header == kLongBytes);
        return TakeBytes(ReadBigEndian(Take(3)));
    }

    std::span<const uint8_t> rest_;
};

// Adds the width to the atom's base, so it suits only atoms with the length in the header: a UID
// starts with A0 + 8 = A8.
void AppendFixed(Octets& out, uint8_t atomKind, uint64_t number, size_t width) {
    out.push_back(static_cast<uint8_t>(atomKind + width));
    out.resize(out.size() + width);
    WriteBigEndian(std::span(out).last(width), number);
}

void Append(Octets& out, const Value& value) {
    switch (value.type) {
        case Value::Type::Integer:
            if (value.number < kTinySigned) return out.push_back(static_cast<uint8_t>(value.number));
            // From 64 on, an integer takes four bytes whatever its size: 64 becomes 84 00 00 00
            // 40.
            return AppendFixed(out, kShortInteger, value.number, sizeof(uint32_t));
        case Value::Type::Bytes:
            if (value.bytes.size() < kShortAtomLimit) {
                out.push_back(static_cast<uint8_t>(kShortBytes + value.bytes.size()));
            } else {
                // 1024 bytes get the header D4 00. The three length bits allow up to 2047 bytes.
                out.push_back(static_cast<uint8_t>(kMediumBytes + value.bytes.size() / 256));
                out.push_back(static_cast<uint8_t>(value.bytes.size()));
            }
            out.insert(out.end(), value.bytes.begin(), value.bytes.end());
            return;
        case Value::Type::List:
        case Value::Type::Named:
            out.push_back(value.type == Value::Type::List ? kStartList : kStartName);
            for (const Value& item : value.items) Append(out, item);
            out.push_back(value.type == Value::Type::List ? kEndList : kEndName);
            return;
    }
}

void AppendStatus(Octets& out, Status status) {
    out.push_back(kEndOfData);
    Append(out, Value::List({Value::Integer(static_cast<uint8_t>(status)), Value::Integer(0), Value::Integer(0)}));
}

}  // namespace

uint64_t Value::AsInteger() const {
    Require(type == Type::Integer);
    return number;
}

// Any integer other than 0 and 1 throws.
bool Value::AsBool() const {
    Require(AsInteger() <= 1);
    return number == 1;
}

const Octets& Value::AsBytes() const {
    Require(type == Type::Bytes);
    return bytes;
}

uint64_t Value::AsUid() const {
    Require(AsBytes().size() == kUidSize);
    return ReadBigEndian(bytes);
}

const std::vector<Value>& Value::AsList() const {
    Require(type == Type::List);
    return items;
}

const Value& Value::Name() const {
    Require(type == Type::Named);
    return items[0];
}

const Value& Value::Content() const {
    Require(type == Type::Named);
    return items[1];
}

const Value& Value::operator[](size_t position) const {
    // AsList throws if this is no list, so the direct access to `items` is covered as well.
    Require(position < AsList().size());
    return items[position];
}

// Skips positional items and returns the first match if a name occurs twice; a named item met on
// the way whose name is not an integer throws. The pointer is valid only as long as this value.
const Value* Value::Find(uint64_t name) const {
    for (const Value& item : AsList()) {
        if (item.type == Type::Named && item.Name().AsInteger() == name) return &item.Content();
    }
    return nullptr;
}

std::optional<MethodCall> ParseCall(std::span<const uint8_t> payload) {
    try {
        Reader reader(payload);
        Require(reader.Accept(kCall));
        // Braces guarantee evaluation from left to right, so the object is read before the method
        // and the parameters. Parentheses would leave that order open.
        MethodCall call{reader.Next().AsUid(), reader.Next().AsUid(), reader.Next()};
        Require(call.parameters.type == Value::Type::List && reader.Accept(kEndOfData));
        const Value status = reader.Next();
        // The host's status list needs three elements starting with 0, and bytes left over after
        // it make the call malformed.
        Require(status.AsList().size() == 3 && status[0].AsInteger() == 0 && reader.AtEnd());
        return call;
    } catch (const MethodError&) {
        return std::nullopt;
    }
}

Octets EncodeResult(const Value& results, Status status) {
    Octets out;
    Append(out, results);
    AppendStatus(out, status);
    return out;
}

Octets EncodeSyncSession(Status status, uint32_t hostSession, uint32_t tperSession) {
    Octets out{kCall};
    AppendFixed(out, kShortBytes, kSessionManager, kUidSize);
    AppendFixed(out, kShortBytes, kSyncSession, kUidSize);
    out.push_back(kStartList);
    // After a failure the parameter list stays empty, and the two session numbers are ignored.
    if (status == Status::Success) {
        // Drives write both numbers at their full width, and some hosts count on it.
        AppendFixed(out, kShortInteger, hostSession, sizeof(uint32_t));
        AppendFixed(out, kShortInteger, tperSession, sizeof(uint32_t));
    }
    out.push_back(kEndList);
    AppendStatus(out, status);
    return out;
}

// An empty span yields 0.
uint64_t ReadBigEndian(std::span<const uint8_t> bytes) {
    uint64_t value = 0;
    for (const uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

void WriteBigEndian(std::span<uint8_t> field, uint64_t value) {
    // Fills the field from its last byte, padding with zeros in front: 0x1001 in four bytes
    // becomes 00 00 10 01. High bytes that do not fit are dropped.
    for (auto byte = field.rbegin(); byte != field.rend(); ++byte, value >>= 8) *byte = static_cast<uint8_t>(value);
}

}  // namespace ostrivan::sim::tcg
