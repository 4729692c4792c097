// Conversions between code pages, and the small text operations that the standard library lacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrivan {

// A character that cannot be converted becomes the system's replacement; the result ends at the first NUL.
std::wstring AnsiToWide(std::string_view text);
std::wstring Utf8ToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view text);
std::string WideToUtf8(std::wstring_view text);
std::wstring CodePageToWide(unsigned codePage, std::string_view text);
std::string WideToCodePage(unsigned codePage, std::wstring_view text);
// Whether every byte belongs to a well-formed UTF-8 character. A NUL is one.
bool IsUtf8(std::string_view text);

// For a text that came across a library boundary and may be null.
template <class Character>
std::basic_string<Character> TextOrEmpty(const Character* text) {
    return text ? text : std::basic_string<Character>();
}

// Only ASCII letters change, whatever the locale.
std::string ToLower(std::string_view text);
std::wstring ToLower(std::wstring_view text);
std::string ToUpper(std::string_view text);
std::wstring ToUpper(std::wstring_view text);

inline bool Contains(std::string_view text, std::string_view piece) {
    return text.find(piece) != text.npos;
}
inline bool Contains(std::wstring_view text, std::wstring_view piece) {
    return text.find(piece) != text.npos;
}

// Without leading and trailing white space.
std::string Trim(std::string_view text);
std::wstring Trim(std::wstring_view text);

// Empty pieces are kept: "a,,b" has three.
std::vector<std::string> Split(std::string_view text, char separator);
std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator);

[[gnu::format(gnu_printf, 1, 2)]] std::string Format(const char* format, ...);

}  // namespace ostrivan
