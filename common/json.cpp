#include "common/json.h"

#include <json/reader.h>
#include <json/writer.h>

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

std::string WriteJson(const Json::Value& value) {
    return Json::FastWriter().write(value);
}

std::string WriteJsonFileText(const Json::Value& value) {
    std::string text = WriteJson(value);
    return text.insert(text.size() - 1, "\r");
}

void GetUInt64FromJson(const Json::Value& value, uint64_t* target) {
    if (value.isUInt64()) *target = value.asUInt64();
}

}  // namespace ostrivan
