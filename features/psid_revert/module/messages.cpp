#include "features/psid_revert/module/messages.h"

#include "common/guard.h"
#include "common/json.h"
#include "common/json_message.h"
#include "common/text.h"

namespace ostrivan {
namespace {

constexpr const wchar_t* kLogTag = L"PRC";

std::wstring PathIfText(const Json::Value& value) {
    return value.isString() ? Utf8ToWide(value.asString()) : L"";
}

// Only the check reads; both steps of a revert erase the drive.
DiskUse DiskUseOf(uint32_t command) {
    switch (command) {
        case PRPresMsg::kCheckSupport: return DiskUse::kReads;
        case PRPresMsg::kRevert:
        case PRPresMsg::kRevertWithImage: return DiskUse::kChanges;
        default: return DiskUse::kNone;
    }
}

}  // namespace

bool PRPresMsg::Parse(std::string_view text) {
    const auto read = [&](const Json::Value& root) {
        command = ReadCommandType(root["PR_CMD_TYPE"]);
        if (const auto disk = ReadDiskIndex(root["PR_DISK_INDEX"], DiskUseOf(command))) diskIndex = *disk;
        psid = SecretText(root["PR_PSID"]);
        imagePath = PathIfText(root["IMAGE_PATH"]);
        imageFolder = PathIfText(root["IMAGE_DIR"]);
        downloadResult = ExactOrZero<uint32_t>(root["REQ_RESULT"]);
        return true;
    };
    return ReadJsonMessage(LOG_SITE, text, read, kUnexpectedJsonWhat);
}

std::string NelvoFeatMsg::ToStr() const {
    const auto write = [&] {
        Json::Value root;
        root["RESP_TYPE"] = kind;
        if (kind == kFailed) root["ERROR_TYPE"] = error;
        if (kind == kSupportAnswer) {
            root["PR_SUPPORT"] = support;
            root["PR_DISK_INDEX"] = diskIndex;
        }
        return WriteJson(root);
    };
    return Guard(LOG_SITE, "", write, kUnexpectedJson);
}

}  // namespace ostrivan
