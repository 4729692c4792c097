#include "features/usage/messages.h"

#include "common/guard.h"
#include "common/json.h"
#include "common/json_message.h"

namespace ostrivan::usage {
namespace {

constexpr const wchar_t* kLogTag = L"FITC";

constexpr char kCommandKey[] = "FIT_CMD_TYPE";
constexpr char kReplyKey[] = "RESP_TYPE";
constexpr char kUsageKey[] = "FEATURE_USAGE";

template <class Message>
bool Read(const LogSite& site, std::string_view text, const char* typeKey, Message& message) {
    return ReadJsonMessage(site, text, [&](const Json::Value& root) {
        message.type = static_cast<decltype(message.type)>(ReadCommandType(root[typeKey]));
        message.usage = root[kUsageKey].asString();
        return true;
    });
}

template <class Message>
std::string Write(const LogSite& site, const char* typeKey, const Message& message) {
    const auto write = [&] {
        Json::Value root;
        root[typeKey] = static_cast<int32_t>(message.type);
        root[kUsageKey] = message.usage;
        return WriteJson(root);
    };
    return Guard(site, {}, write, kUnexpectedJson);
}

}  // namespace

bool SarnelPresMsg::Parse(std::string_view text) {
    return Read(LOG_SITE, text, kCommandKey, *this);
}

std::string SarnelPresMsg::ToStr() const {
    return Write(LOG_SITE, kCommandKey, *this);
}

bool EmbrikFeatMsg::Parse(std::string_view text) {
    return Read(LOG_SITE, text, kReplyKey, *this);
}

std::string EmbrikFeatMsg::ToStr() const {
    return Write(LOG_SITE, kReplyKey, *this);
}

}  // namespace ostrivan::usage
