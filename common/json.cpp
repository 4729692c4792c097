#include "common/json.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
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

// Starts on the number's first character and moves `at` past it; false where it breaks the grammar, which takes no
// "-", "01", "5." or "+1".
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

bool IsWhiteSpace(char c) {
    return std::string_view(" \t\n\r").find(c) != std::string_view::npos;
}

// Writes the code point as UTF-8 at `out`, and gives the bytes written.
size_t PutUtf8(uint32_t point, char* out) {
    const auto byte = [](uint32_t bits) { return static_cast<char>(bits); };
    if (point < 0x80) {
        out[0] = byte(point);
        return 1;
    }
    if (point < 0x800) {
        out[0] = byte(0xC0 | point >> 6);
        out[1] = byte(0x80 | (point & 0x3F));
        return 2;
    }
    if (point < 0x10000) {
        out[0] = byte(0xE0 | point >> 12);
        out[1] = byte(0x80 | (point >> 6 & 0x3F));
        out[2] = byte(0x80 | (point & 0x3F));
        return 3;
    }
    out[0] = byte(0xF0 | point >> 18);
    out[1] = byte(0x80 | (point >> 12 & 0x3F));
    out[2] = byte(0x80 | (point >> 6 & 0x3F));
    out[3] = byte(0x80 | (point & 0x3F));
    return 4;
}

constexpr int kDeepestNesting = 1000;  // the root is at depth 1
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// One JSON text as RFC 8259 has it, read into a value. The text may hold a password: each string is decoded into a
// buffer of its own that is wiped, and only the value's own copy is left, for WipeStrings.
class StrictReader {
public:
    // Where `replaceLoneSurrogates` is set, a surrogate escape that is not half of a pair stands for U+FFFD, the
    // replacement character, and `metLoneSurrogate` tells that it was there.
    StrictReader(std::string_view text, bool replaceLoneSurrogates)
        : text_(text), replaceLoneSurrogates_(replaceLoneSurrogates) {}

    std::optional<Json::Value> Read() {
        Json::Value root;
        // Moved, since a copy would leave the strings of this one unwiped.
        if (ReadValue(root, 1) && (SkipWhiteSpace(), at_ == text_.size())) return std::optional(std::move(root));
        WipeStrings(root);  // what was read before the fault
        return std::nullopt;
    }

    bool metLoneSurrogate = false;

private:
    void SkipWhiteSpace() {
        while (at_ < text_.size() && IsWhiteSpace(text_[at_])) ++at_;
    }

    // Skips white space, then takes the character if it is that one.
    bool Take(char c) {
        SkipWhiteSpace();
        if (at_ == text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    bool ReadValue(Json::Value& value, int depth) {
        if (depth > kDeepestNesting) return false;
        SkipWhiteSpace();
        if (at_ == text_.size()) return false;
        const char first = text_[at_];
        if (first == '{') return ReadObject(value, depth);
        if (first == '[') return ReadArray(value, depth);
        if (first == '"') {
            Secret<std::string> decoded;
            if (!ReadString(decoded)) return false;
            value = Json::Value(decoded.data(), decoded.data() + decoded.size());
            return true;
        }
        if (first == '-' || IsDigit(first)) return ReadNumber(value);
        return ReadLiteral(value);
    }

    bool ReadObject(Json::Value& object, int depth) {
        ++at_;
        object = Json::Value(Json::objectValue);
        if (Take('}')) return true;
        do {
            SkipWhiteSpace();
            Secret<std::string> name;
            if (at_ == text_.size() || text_[at_] != '"' || !ReadString(name) || !Take(':')) return false;
            const char* begin = name.data();
            const char* end = begin + name.size();
            if (object.find(begin, end)) return false;  // each key once
            if (!ReadValue(*object.demand(begin, end), depth + 1)) return false;
        } while (Take(','));
        return Take('}');
    }

    bool ReadArray(Json::Value& array, int depth) {
        ++at_;
        array = Json::Value(Json::arrayValue);
        if (Take(']')) return true;
        do {
            if (!ReadValue(array.append(Json::Value()), depth + 1)) return false;
        } while (Take(','));
        return Take(']');
    }

    // Into `decoded`, given its final size at once: a string is never longer decoded than written.
    bool ReadString(Secret<std::string>& decoded) {
        const size_t start = ++at_;
        size_t end = start;
        while (end < text_.size() && text_[end] != '"') end += text_[end] == '\\' ? 2 : 1;
        if (end >= text_.size()) return false;
        decoded.assign(end - start, '\0');
        size_t length = 0;
        while (at_ < end) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c < 0x20) return false;
            if (c != '\\') {
                decoded[length++] = text_[at_++];
                continue;
            }
            const char escaped = text_[++at_];
            if (escaped == 'u') {
                const std::optional<uint32_t> point = EscapedCodePoint();
                if (!point) return false;
                length += PutUtf8(*point, decoded.data() + length);
                continue;
            }
            constexpr std::string_view kEscapes = "\"\\/bfnrt";
            constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
            const size_t kind = kEscapes.find(escaped);
            if (kind == std::string_view::npos) return false;
            decoded[length++] = kMeanings[kind];
            ++at_;
        }
        ++at_;  // the closing quotation mark
        decoded.resize(length);
        return true;
    }

    // The character of the \u escape whose 'u' is at `at_`, with its low half where it is a high surrogate, and moves
    // past them. A surrogate stands for a character only as a high one followed straight by a low one.
    std::optional<uint32_t> EscapedCodePoint() {
        constexpr size_t kEscapeLength = 6;  // \uXXXX
        const std::optional<uint16_t> unit = EscapedUnit(text_, at_);
        if (!unit) return std::nullopt;
        at_ += kEscapeLength - 1;
        if (!IsHighSurrogate(*unit) && !IsLowSurrogate(*unit)) return *unit;
        if (IsHighSurrogate(*unit) && text_.substr(at_).starts_with("\\u")) {
            const std::optional<uint16_t> low = EscapedUnit(text_, at_ + 1);
            if (low && IsLowSurrogate(*low)) {
                at_ += kEscapeLength;
                return 0x10000 + ((*unit - 0xD800u) << 10) + (*low - 0xDC00u);
            }
        }
        if (!replaceLoneSurrogates_) return std::nullopt;
        metLoneSurrogate = true;
        return kReplacementCharacter;
    }

    // A whole number is an integer where it fits one, as jsoncpp has it: signed where it can be, unsigned above that.
    // Anything else is a double, and a number that a double cannot hold is refused.
    bool ReadNumber(Json::Value& value) {
        const size_t start = at_;
        if (!SkipNumber(text_, at_)) return false;
        const std::string_view number = text_.substr(start, at_ - start);
        const auto whole = [&]<class Integer>(Integer& read) {
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), read);
            return end == number.data() + number.size() && error == std::errc{};
        };
        const bool integral = number.find_first_of(".eE") == std::string_view::npos;
        if (int64_t signedWhole = 0; integral && whole(signedWhole)) {
            value = Json::Value(static_cast<Json::LargestInt>(signedWhole));
        } else if (uint64_t unsignedWhole = 0; integral && whole(unsignedWhole)) {
            value = Json::Value(static_cast<Json::LargestUInt>(unsignedWhole));
        } else if (double real = 0; whole(real)) {
            value = real;
        } else {
            return false;
        }
        return true;
    }

    bool ReadLiteral(Json::Value& value) {
        const std::pair<std::string_view, Json::Value> literals[] = {
            {"true", true}, {"false", false}, {"null", Json::Value()}};
        for (const auto& [literal, meaning] : literals) {
            if (text_.substr(at_).starts_with(literal)) {
                at_ += literal.size();
                value = meaning;
                return EndsAToken(text_, at_);
            }
        }
        return false;
    }

    const std::string_view text_;
    const bool replaceLoneSurrogates_;
    size_t at_ = 0;
};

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
    if (!IsUtf8(text)) return std::nullopt;
    return StrictReader(text, /*replaceLoneSurrogates=*/false).Read();
}

StrictRequest ParseStrictRequest(std::string_view text, const char* commandKey) {
    if (!IsUtf8(text)) return {};
    StrictReader reader(text, /*replaceLoneSurrogates=*/true);
    std::optional<Json::Value> root = reader.Read();
    if (!root || !reader.metLoneSurrogate) return {.root = std::move(root)};
    StrictRequest refused;
    if (root->isObject()) {
        const Json::Value& member = std::as_const(*root)[commandKey];
        refused.refusedCommand = member.isNull() ? 0 : ExactInteger<uint32_t>(member);
    }
    WipeStrings(*root);
    return refused;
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
