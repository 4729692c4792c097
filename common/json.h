// The one way to read and write JSON. Json::Value's accessors throw on a wrong type, for the boundary guard to catch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <json/value.h>

namespace ostrivan {

// Any value may be the root, and comments are allowed. Nothing for a text that is not JSON or is nested too deeply;
// `error` then says why, and may quote the text.
std::optional<Json::Value> ParseJson(std::string_view text, std::string* error = nullptr);

// Compact, with members sorted by name and a line feed at the end.
std::string WriteJson(const Json::Value& value);
// The same for a text file: it ends with a carriage return and a line feed.
std::string WriteJsonFileText(const Json::Value& value);

// Leaves the target alone unless the value is a whole number that fits.
void GetUInt64FromJson(const Json::Value& value, uint64_t* target);

// Nothing unless the value is a whole number from 0 to 255. It is for the index of a disk that is about to be changed:
// a plain conversion makes disk 0 of a missing member, of `false`, of 0.5 and of 256.
std::optional<uint8_t> ExactByte(const Json::Value& value);

}  // namespace ostrivan
