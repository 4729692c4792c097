// The TCG token grammar as a drive reads and writes it: a payload becomes a tree of values, so that unbalanced or
// misplaced tokens are noticed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ostrivan::sim::tcg {

using Octets = std::vector<uint8_t>;

inline constexpr uint8_t kStartList = 0xF0;
inline constexpr uint8_t kEndList = 0xF1;
inline constexpr uint8_t kStartName = 0xF2;
inline constexpr uint8_t kEndName = 0xF3;
inline constexpr uint8_t kCall = 0xF8;
inline constexpr uint8_t kEndOfData = 0xF9;
inline constexpr uint8_t kEndOfSession = 0xFA;
inline constexpr uint8_t kStartTransaction = 0xFB;
inline constexpr uint8_t kEndTransaction = 0xFC;

enum class Status : uint8_t {
    Success = 0x00,
    NotAuthorized = 0x01,
    NoSessionsAvailable = 0x07,
    InvalidParameter = 0x0C,
    Fail = 0x3F,
};

// Thrown while a method runs to end it with this status.
struct MethodError {
    Status status;
};

inline void Require(bool condition, Status otherwise = Status::InvalidParameter) {
    if (!condition) throw MethodError{otherwise};
}

// The `As...` accessors and `operator[]` throw MethodError{InvalidParameter} for a value of another type.
struct Value {
    enum class Type { Integer, Bytes, List, Named };

    static Value Integer(uint64_t number) { return {Type::Integer, number, {}, {}}; }
    static Value Bytes(Octets bytes) { return {Type::Bytes, 0, std::move(bytes), {}}; }
    static Value List(std::vector<Value> items) { return {Type::List, 0, {}, std::move(items)}; }
    static Value Named(Value name, Value value) { return {Type::Named, 0, {}, {std::move(name), std::move(value)}}; }

    uint64_t AsInteger() const;
    bool AsBool() const;
    const Octets& AsBytes() const;
    uint64_t AsUid() const;
    const std::vector<Value>& AsList() const;
    const Value& Name() const;
    const Value& Content() const;

    // An item of a list by position, and by its integer name (null when there is none).
    const Value& operator[](size_t position) const;
    const Value* Find(uint64_t name) const;

    Type type;
    uint64_t number;
    Octets bytes;
    std::vector<Value> items;
};

struct MethodCall {
    uint64_t object;
    uint64_t method;
    Value parameters;
};

// Empty unless the payload is exactly one well-formed call with a clean status list.
std::optional<MethodCall> ParseCall(std::span<const uint8_t> payload);

// The payload that answers a method: its results and its status.
Octets EncodeResult(const Value& results, Status status);

// The payload that answers StartSession. A refusal carries no session numbers.
Octets EncodeSyncSession(Status status, uint32_t hostSession, uint32_t tperSession);

uint64_t ReadBigEndian(std::span<const uint8_t> bytes);
void WriteBigEndian(std::span<uint8_t> field, uint64_t value);

}  // namespace ostrivan::sim::tcg
