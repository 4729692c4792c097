// The one way to read a request whose members are taken as they come:
//
//     return ReadJsonMessage(LOG_SITE, text, [&](const Json::Value& root) {
//         command = ReadCommandType(root["CMD_TYPE"]);
//         return true;
//     });
#pragma once

#include <utility>

#include "common/guard.h"
#include "common/json.h"
#include "common/owned.h"

namespace ostrivan {

// `read` takes the root and says whether the message is acceptable. False also for a text that is not exactly one JSON
// text (ParseStrictJson), and for a member of the wrong type; only the latter is logged, as a refusal of the request
// that the thread works for. The root's texts are wiped afterwards, since a message may carry a password.
template <class Read>
bool ReadJsonMessage(const LogSite& site, std::string_view text, Read read,
                     const ExceptionWording& wording = kUnexpectedJson) {
    const auto parse = [&] {
        std::optional<Json::Value> root = ParseStrictJson(text);
        const ScopeExit wipe([&] {
            if (root) WipeStrings(*root);
        });
        return root && read(std::as_const(*root));
    };
    return Guard(site, false, parse, wording.FromClient());
}

}  // namespace ostrivan
