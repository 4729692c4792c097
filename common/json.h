// The one way to read and write JSON. Json::Value's accessors throw on a wrong type, for the boundary guard to catch.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <json/value.h>

#include "common/secret.h"

namespace ostrivan {

// Any value may be the root, and comments are allowed. Nothing for a text that is not JSON or is nested too deeply;
// `error` then says why, and may quote the text.
std::optional<Json::Value> ParseJson(std::string_view text, std::string* error = nullptr);

// For a message from another process: UTF-8, exactly one JSON text as RFC 8259 has it (so no comments, no byte-order
// mark, no number such as 01, 5. or -, no comma before a closing bracket), each key of an object once, a surrogate
// escape only as a high one followed straight by a low one, a number that a double can hold, and a nesting of at most
// 1000. Nothing for anything else. Each string is decoded into a buffer that is wiped, so that what a message held
// lies only in the value, for WipeStrings, and not even there when the message is refused.
std::optional<Json::Value> ParseStrictJson(std::string_view text);

// A request read as ParseStrictJson reads it, and, where it is refused, its command type under `commandKey` for
// answering the refusal in kind: only the number leaves, so nothing can act on the request. That is read where the one
// fault is a surrogate escape that is not half of a pair, which then stands for U+FFFD, the replacement character: a
// text from JavaScript may hold one, as a string cut in the middle of a pair does. A missing one reads as 0, as
// ReadCommandType has it; there is none for a text refused for anything else, one that is no object, or a command type
// that is not an exact integer.
struct StrictRequest {
    std::optional<Json::Value> root;  // nothing where the text is refused
    std::optional<uint32_t> refusedCommand;
};
StrictRequest ParseStrictRequest(std::string_view text, const char* commandKey);

// Compact, with members sorted by name and a line feed at the end.
std::string WriteJson(const Json::Value& value);
// The same for a text file: it ends with a carriage return and a line feed.
std::string WriteJsonFileText(const Json::Value& value);

// Zeroes the text of every string in the value, which jsoncpp would free unwiped: for a message that held a password or
// a PSID. Only for values that were parsed or given copies, never static strings.
void WipeStrings(Json::Value& value);

// A password or PSID, copied straight out of the value with no plain copy on the way; empty for a missing member. Other
// values read as `asString` reads them, and throw as it does.
Secret<std::string> SecretText(const Json::Value& value);

// Leaves the target alone unless the value is a whole number that fits.
void GetUInt64FromJson(const Json::Value& value, uint64_t* target);

// Nothing unless the value is an integer written as one (no fraction, no exponent) that fits the type. Requests read
// their command types and disk indexes this way: a plain conversion makes 1 of 257 for a byte, of 1.5, of `true`, and
// 0 of a missing member.
template <std::integral Integer>
std::optional<Integer> ExactInteger(const Json::Value& value) {
    if (value.type() == Json::intValue && std::in_range<Integer>(value.asLargestInt())) {
        return static_cast<Integer>(value.asLargestInt());
    }
    if (value.type() == Json::uintValue && std::in_range<Integer>(value.asLargestUInt())) {
        return static_cast<Integer>(value.asLargestUInt());
    }
    return std::nullopt;
}

// The same for a member that a request cannot do without. Anything else throws the JSON library's error, so that the
// message's guard logs it as a member of the wrong type and refuses the message.
template <std::integral Integer>
Integer RequireExact(const Json::Value& value) {
    const std::optional<Integer> exact = ExactInteger<Integer>(value);
    if (!exact) Json::throwLogicError("not an integer of the expected range");
    return *exact;
}

// A number that a request may leave out, which then reads as 0; one that is there must be exact, or a fraction or
// `true` would pick what it picks.
template <std::integral Integer>
Integer ExactOrZero(const Json::Value& value) {
    return value.isNull() ? Integer{0} : RequireExact<Integer>(value);
}

// A request's command type, which reads as 0 when it is missing, as it always has.
inline uint32_t ReadCommandType(const Json::Value& value) {
    return ExactOrZero<uint32_t>(value);
}

// The disk that a request names, by its place in the device list, which the disk-information manager keeps in 8 bits.
// Whether that disk exists is for the feature to ask.
inline std::optional<uint8_t> ExactDiskIndex(const Json::Value& value) {
    return ExactInteger<uint8_t>(value);
}
inline uint8_t RequireDiskIndex(const Json::Value& value) {
    return RequireExact<uint8_t>(value);
}
// What a command does with the disk that its request names.
enum class DiskUse {
    kNone,     // takes no disk
    kReads,    // only reads: a request that names no disk means disk 0
    kChanges,  // changes a drive, a setting or a file, and so must name its disk
};

// The disk of a message whose commands do not all use one alike. A member that is there must name a disk exactly,
// whatever the command; a missing (or null) one is disk 0 for a command that only reads, refused for one that changes
// something, and nothing for one that takes no disk.
inline std::optional<uint8_t> ReadDiskIndex(const Json::Value& member, DiskUse use) {
    if (!member.isNull()) return RequireDiskIndex(member);
    switch (use) {
        case DiskUse::kNone: return std::nullopt;
        case DiskUse::kReads: return uint8_t{0};
        case DiskUse::kChanges: break;
    }
    Json::throwLogicError("a command that changes something names no disk");
}

}  // namespace ostrivan
