// The forms in which the compatibility messages carry texts, lists and records.
#pragma once

#include <string_view>
#include <vector>

#include <json/value.h>

#include "common/guard.h"

namespace ostrivan::compatibility::json {

inline constexpr const wchar_t* kLogTag = L"SCC";

// An array of the text's byte values; null for an empty text.
inline Json::Value ByteText(std::string_view text) {
    Json::Value bytes;
    for (const unsigned char byte : text) bytes.append(int{byte});
    return bytes;
}

// Null for an empty list.
template <class Element, class Convert>
Json::Value List(const std::vector<Element>& elements, Convert convert) {
    Json::Value list;
    for (const Element& element : elements) list.append(convert(element));
    return list;
}

// The object as far as `fill` got.
template <class Fill>
Json::Value Object(const LogSite& site, Fill fill) {
    Json::Value object;
    try {
        fill(object);
    } catch (const Json::Exception&) {
        LogCurrentException(site, kUnexpectedJson);
    }
    return object;
}

}  // namespace ostrivan::compatibility::json
