#include "service/version/messages/render.h"
#include "service/version/messages/replies.h"

namespace ostrivan {

bool R1::ParseJsonString(const std::string& text) {
    const auto parse = [&] { return _ParseJsonStringImp(text); };
    return Guard(LOG_SITE, false, parse, kUnexpectedJson);
}

bool R1::_ParseJsonStringImp(const std::string& text) {
    const auto reply = ParseJson(text);
    if (!reply) {
        LOG_ERROR(L"Fail to parsing 1st data_1");
        return false;
    }
    if (reply->size() == 0) {
        LOG_ERROR(L"Fail to parsing 1st data_2");
        return false;
    }

    const Json::Value& entry = (*reply)["LANGOBJ"];
    language = {.funcName = entry["FUNCNAME"].asString(),
                .oriName = entry["ORINAME"].asString(),
                .version = entry["VER"].asString(),
                .url = entry["URL"].asString(),
                .hash = entry["HASH"].asString(),
                .notice = entry["NOTICE"].asString()};

    notices.clear();
    for (const Json::Value& notice : (*reply)["NOTICELIST"]) {
        notices.push_back({.item = notice["ITEM"].asString(),
                           .version = notice["VER"].asString(),
                           .language = notice["LANGUAGE"].asString(),
                           .content = notice["CONTNT"].asString()});
    }
    return true;
}

std::string R1::MakeJsonFunctionObjectForFM() const {
    return RenderMessage(LOG_SITE, [&](Json::Value& message) {
        message["MSG"] = "R1";
        Json::Value& entry = message["VERINFOLIST"].append({});
        entry["FUNCNAME"] = language.funcName;
        entry["ORINAME"] = language.oriName;
        entry["VER"] = language.version;
        entry["URL"] = language.url;
        entry["HASH"] = language.hash;
        entry["NOTICE"] = language.notice;
    });
}

}  // namespace ostrivan
