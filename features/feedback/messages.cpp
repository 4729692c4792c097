/*
 * Reads a feedback request from JSON and writes the reply to it, both under a Guard that turns an
 * exception into false or an empty text.
 */
#include "features/feedback/messages.h"

#include "common/guard.h"
#include "common/json.h"

namespace ostrivan::feedback {
namespace {

constexpr const wchar_t* kLogTag = L"FBC";

}  // namespace

bool FBPresMsg::Parse(std::string_view text) {
    const auto read = [&] {
        const std::optional<Json::Value> root = ParseStrictJson(text);
        if (!root) {
            LOG_REFUSAL(L"Failed to parse the data");
            return false;
        }
        command = ReadCommandType((*root)["FB_CMD_TYPE"]);
        score = ExactOrZero<int32_t>((*root)["FB_SCORE"]);
        // Thrown as a JSON error, so that a negative score ends in the Guard below like a member
        // of the wrong type, and Parse gives false.
        if (score < 0) Json::throwLogicError("a negative score");
        opinion = (*root)["FB_OPINION"].asString();
        // A missing list is null and has nothing to loop over, so a request without serial numbers
        // is accepted.
        for (const Json::Value& serialNumber : (*root)["FB_SN_LIST"]) serialNumbers.push_back(serialNumber.asString());
        return true;
    };
    return Guard(LOG_SITE, false, read, kUnexpectedJson.FromClient());
}

std::string TolvaneFeatMsg::ToStr() const {
    const auto write = [&] {
        Json::Value root;
        root["FB_CMD_TYPE"] = command;
        root["FB_RESP_TYPE"] = static_cast<int32_t>(type);
        return WriteJson(root);
    };
    return Guard(LOG_SITE, {}, write, kUnexpectedJson);
}

}  // namespace ostrivan::feedback
