#include "common/json.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <utility>

#include <json/reader.h>
#include <json/writer.h>

#include "common/secret.h"
#include "common/text.h"

namespace ostrivan {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What may follow a number or a literal: without this, 01 would be the two numbers 0 and 1.
bool EndsAToken(std::string_view text, size_t at) {
    return at == text.size() || std::string_view(" \t\n\r,:]}").find(text[at]) != std::string_view::npos;
}

// Each Skip starts on the token's first character and moves `at` past the token; false where the token breaks the
// grammar.
bool SkipNumber(std::string_view text, size_t& at) {
    const auto digits = [&] {
        const size_t start = at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        return at > start;
    };
    if (text[at] == '-') ++at;
    if (at < text.size() && text[at] == '0') {
        ++at;
    } else if (!digits()) {
        return false;
    }
    if (at < text.size() && text[at] == '.' && !(++at, digits())) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digits()) return false;
    }
    return EndsAToken(text, at);
}

// The UTF-16 code unit of a \u escape whose 'u' is at `at`; nothing unless four hex digits follow.
std::optional<uint16_t> EscapedUnit(std::string_view text, size_t at) {
    const std::string_view code = text.substr(at + 1, 4);
    if (code.size() < 4 || !std::ranges::all_of(code, IsHexDigit)) return std::nullopt;
    uint16_t unit = 0;
    std::from_chars(code.data(), code.data() + code.size(), unit, 16);
    return unit;
}

bool IsHighSurrogate(uint16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A surrogate escape stands for a character only as a high one followed straight by a low one; jsoncpp takes a lone
// low one as text and joins a high one with whatever escape follows it.
bool SkipString(std::string_view text, size_t& at) {
    bool expectLow = false;
    for (++at; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        const bool escape = c == '\\' && at + 1 < text.size();
        if (expectLow && !(escape && text[at + 1] == 'u')) return false;
        if (c == '"') {
            ++at;
            return true;
        }
        if (c < 0x20) return false;
        if (c != '\\') continue;
        if (++at == text.size()) return false;
        if (text[at] == 'u') {
            const std::optional<uint16_t> unit = EscapedUnit(text, at);
            if (!unit || IsLowSurrogate(*unit) != expectLow) return false;
            expectLow = IsHighSurrogate(*unit);
            at += 4;
        } else if (std::string_view("\"\\/bfnrt").find(text[at]) == std::string_view::npos) {
            return false;
        }
    }
    return false;
}

bool SkipLiteral(std::string_view text, size_t& at) {
    for (const std::string_view literal : {"true", "false", "null"}) {
        if (text.substr(at).starts_with(literal)) {
            at += literal.size();
            return EndsAToken(text, at);
        }
    }
    return false;
}

// Where a surrogate escape of a string is not half of a pair, the escape of U+FFFD; the text keeps its length.
void ReplaceLoneSurrogateEscapes(std::string& text) {
    const auto isEscapeOf = [&](size_t at, bool (*isHalf)(uint16_t)) {
        if (at + 1 >= text.size() || text[at] != '\\' || text[at + 1] != 'u') return false;
        const std::optional<uint16_t> unit = EscapedUnit(text, at + 1);
        return unit && isHalf(*unit);
    };
    constexpr size_t kEscapeLength = 6;  // \uXXXX
    bool inString = false;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '"') {
            inString = !inString;
        } else if (inString && isEscapeOf(at, IsHighSurrogate) && isEscapeOf(at + kEscapeLength, IsLowSurrogate)) {
            at += 2 * kEscapeLength - 1;
        } else if (inString && (isEscapeOf(at, IsHighSurrogate) || isEscapeOf(at, IsLowSurrogate))) {
            text.replace(at + 2, 4, "FFFD");
            at += kEscapeLength - 1;
        } else if (inString && text[at] == '\\') {
            ++at;  // an escaped character, which may be a quotation mark
        }
    }
}

// jsoncpp takes "-", "01", "5.", "+1" and a byte-order mark, which no JSON text has. So each token must be one of RFC
// 8259's; how the tokens fit together is for jsoncpp's strict mode to judge.
bool SkipToken(std::string_view text, size_t& at) {
    const char c = text[at];
    if (c == '"') return SkipString(text, at);
    if (c == '-' || IsDigit(c)) return SkipNumber(text, at);
    if (std::string_view(" \t\n\r{}[]:,").find(c) == std::string_view::npos) return SkipLiteral(text, at);
    ++at;  // white space or structure
    return true;
}

bool IsWhiteSpace(char c) {
    return std::string_view(" \t\n\r").find(c) != std::string_view::npos;
}

// jsoncpp's strict mode still takes a comma before the end of an object whose last key is empty, as in {"":9,}.
bool HasOnlyJsonTokens(std::string_view text) {
    char last = 0;  // the last character of the previous token that is not white space
    for (size_t at = 0; at < text.size();) {
        const char first = text[at];
        if (last == ',' && (first == '}' || first == ']')) return false;
        if (!SkipToken(text, at)) return false;
        if (!IsWhiteSpace(first)) last = text[at - 1];
    }
    return true;
}

}  // namespace

std::optional<Json::Value> ParseJson(std::string_view text, std::string* error) {
    Json::Reader reader;
    Json::Value root;
    try {
        if (reader.parse(text.data(), text.data() + text.size(), root, /*collectComments=*/false)) return root;
        if (error) *error = reader.getFormattedErrorMessages();
    } catch (const Json::Exception& tooDeep) {
        if (error) *error = tooDeep.what();
    }
    return std::nullopt;
}

std::optional<Json::Value> ParseStrictJson(std::string_view text) {
    if (!IsUtf8(text) || !HasOnlyJsonTokens(text)) return std::nullopt;
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder.settings_["strictRoot"] = false;  // the caller judges the kind of value
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    try {
        if (reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) return root;
    } catch (const Json::Exception&) {  // nested too deeply
    }
    return std::nullopt;
}

std::optional<uint32_t> CommandTypeOfRefused(std::string_view text, const char* key) {
    Secret<std::string> replaced(text.begin(), text.end());  // it may hold a password
    ReplaceLoneSurrogateEscapes(replaced);
    std::optional<Json::Value> root = ParseStrictJson(replaced);
    if (!root) return std::nullopt;
    std::optional<uint32_t> command;
    if (root->isObject()) {
        const Json::Value& member = std::as_const(*root)[key];
        command = member.isNull() ? 0 : ExactInteger<uint32_t>(member);
    }
    WipeStrings(*root);
    return command;
}

std::string WriteJson(const Json::Value& value) {
    return Json::FastWriter().write(value);
}

std::string WriteJsonFileText(const Json::Value& value) {
    std::string text = WriteJson(value);
    return text.insert(text.size() - 1, "\r");
}

void WipeStrings(Json::Value& value) {
    if (const char* begin = nullptr, *end = nullptr; value.isString() && value.getString(&begin, &end)) {
        Wipe(const_cast<char*>(begin), static_cast<size_t>(end - begin));
    } else if (value.isArray() || value.isObject()) {
        for (Json::Value& member : value) WipeStrings(member);
    }
}

Secret<std::string> SecretText(const Json::Value& value) {
    if (const char* begin = nullptr, *end = nullptr; value.isString() && value.getString(&begin, &end)) {
        return Secret<std::string>(begin, end);
    }
    return Secret<std::string>(value.asString());
}

void GetUInt64FromJson(const Json::Value& value, uint64_t* target) {
    if (value.isUInt64()) *target = value.asUInt64();
}

}  // namespace ostrivan
