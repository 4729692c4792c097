#include "common/text.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace ostrivan {
namespace {

template <class Char>
std::basic_string<Char> ShiftLetters(std::basic_string_view<Char> text, char from, char to) {
    constexpr int kLetters = 26;
    std::basic_string<Char> result(text);
    for (Char& c : result) {
        if (c >= from && c < from + kLetters) c = static_cast<Char>(c - from + to);
    }
    return result;
}

template <class Char>
std::basic_string<Char> TrimAny(std::basic_string_view<Char> text) {
    const auto isSpace = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::basic_string<Char>(text);
}

template <class Char>
std::vector<std::basic_string<Char>> SplitAny(std::basic_string_view<Char> text, Char separator) {
    std::vector<std::basic_string<Char>> pieces;
    for (;;) {
        const size_t end = text.find(separator);
        pieces.emplace_back(text.substr(0, end));
        if (end == text.npos) return pieces;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

std::wstring CodePageToWide(unsigned codePage, std::string_view text) {
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    std::wstring result(needed, L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, result.data(), needed);
    return result.c_str();
}

std::string WideToCodePage(unsigned codePage, std::wstring_view text) {
    const int length = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(needed, '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, result.data(), needed, nullptr, nullptr);
    return result.c_str();
}

std::wstring AnsiToWide(std::string_view text) {
    return CodePageToWide(CP_ACP, text);
}

std::wstring Utf8ToWide(std::string_view text) {
    return CodePageToWide(CP_UTF8, text);
}

bool IsUtf8(std::string_view text) {
    return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                               static_cast<int>(text.size()), nullptr, 0) > 0;
}

std::string WideToAnsi(std::wstring_view text) {
    return WideToCodePage(CP_ACP, text);
}

std::string WideToUtf8(std::wstring_view text) {
    return WideToCodePage(CP_UTF8, text);
}

std::string ToLower(std::string_view text) {
    return ShiftLetters(text, 'A', 'a');
}

std::wstring ToLower(std::wstring_view text) {
    return ShiftLetters(text, 'A', 'a');
}

std::string ToUpper(std::string_view text) {
    return ShiftLetters(text, 'a', 'A');
}

std::wstring ToUpper(std::wstring_view text) {
    return ShiftLetters(text, 'a', 'A');
}

std::string Trim(std::string_view text) {
    return TrimAny(text);
}

std::wstring Trim(std::wstring_view text) {
    return TrimAny(text);
}

std::vector<std::string> Split(std::string_view text, char separator) {
    return SplitAny(text, separator);
}

std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator) {
    return SplitAny(text, separator);
}

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string result(std::max(length, 0), '\0');
    va_start(arguments, format);
    std::vsnprintf(result.data(), result.size() + 1, format, arguments);
    va_end(arguments);
    return result;
}

}  // namespace ostrivan
