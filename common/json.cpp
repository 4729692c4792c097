#include "common/json.h"

#include <memory>

#include <json/reader.h>
#include <json/writer.h>

#include "common/secret.h"
#include "common/text.h"

namespace ostrivan {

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
