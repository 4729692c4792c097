#include "common/guard.h"
#include "common/json.h"
#include "service/version/messages/replies.h"

namespace ostrivan {

bool V1::Parse(const std::string& text) {
    const auto parse = [&] {
        const auto reply = ParseJson(text);
        if (!reply || (*reply)["MSG"].asString() != "V1") return false;

        // By index, so that an object in place of the array is an error.
        const Json::Value& list = (*reply)["UPDATERES"];
        for (Json::ArrayIndex index = 0; index < list.size(); ++index) {
            const Json::Value& answer = list[index];
            answers.push_back({.avail = answer["AVAIL"].asInt(),
                               .funcName = answer["FUNCNAME"].asString(),
                               .oriName = answer["ORINAME"].asString(),
                               .url = answer["URL"].asString(),
                               .hash = answer["HASH"].asString(),
                               .keyText = answer[keyMemberName].asString(),
                               .currentVersion = answer["CURRENTVER"].asString(),
                               .latestVersion = answer["LATESTVER"].asString(),
                               .serialNumber = answer["SN"].asString()});
        }
        return true;
    };
    return Guard(LOG_SITE, false, parse, kUnexpectedJson);
}

}  // namespace ostrivan
