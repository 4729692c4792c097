// The one way to read a JSON message whose members are taken as they come:
//
//     return ReadJsonMessage(LOG_SITE, text, [&](const Json::Value& root) {
//         command = root["CMD_TYPE"].asUInt();
//         return true;
//     });
#pragma once

#include "common/guard.h"
#include "common/json.h"

namespace ostrivan {

// `read` takes the root and says whether the message is acceptable. False also for a text that is not JSON, and for a
// member of the wrong type; only the latter is logged.
template <class Read>
bool ReadJsonMessage(const LogSite& site, std::string_view text, Read read,
                     const ExceptionWording& wording = kUnexpectedJson) {
    const auto parse = [&] {
        const std::optional<Json::Value> root = ParseJson(text);
        return root && read(*root);
    };
    return Guard(site, false, parse, wording);
}

}  // namespace ostrivan
