// Turns the text fields of a drive's data into strings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace ostrivan {

// The printable ASCII characters among the bytes `first` to `last` inclusive. Blanks are kept.
std::string ExtractPrintable(ByteView data, std::size_t first, std::size_t last);

// Removes trailing white space in place.
std::string& TrimRight(std::string& text);

// Trims the model's end and takes its family from it: what precedes the first digit or blank, if anything does. A
// drive without a model gets placeholders for both.
void SettleModel(std::string& model, std::string& family);

// Stores the text with its terminator. An empty text leaves the buffer empty, which TextOrNull reads as null.
void StringToCharVector(std::vector<char>& buffer, const std::string& text);

inline const char* TextOrNull(const std::vector<char>& buffer) {
    return buffer.empty() ? nullptr : buffer.data();
}

}  // namespace ostrivan
