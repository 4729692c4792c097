#include "features/data_security/module/messages.h"

#include "common/guard.h"
#include "common/json.h"
#include "common/json_message.h"

namespace ostrivan {
namespace {

constexpr const wchar_t* kLogTag = L"DSC";

}  // namespace

bool DSPresMsg::DATA_SECURITY_DEV_INFO::ParseJson(const Json::Value& info, DiskUse use) {
    const auto read = [&] {
        diskIndex = *ReadDiskIndex(info["DS_DEVINDEX"], use);
        eDriveOn = info["DS_SET_EDRIVE"].asBool();
    };
    return Guard(LOG_SITE, read, kUnexpectedJson.FromClient());
}

bool DSPresMsg::Parse(const std::string& text) {
    return ReadJsonMessage(LOG_SITE, text, [&](const Json::Value& root) {
        command = ReadCommandType(root["DS_CMD_TYPE"]);
        if (command != kGetStatus && command != kSetEDrive) return true;

        const Json::Value& info = root["DS_DISK_INFO"];
        // The status only reads; switching eDrive changes the drive.
        return !info.empty() && disk.ParseJson(info, command == kSetEDrive ? DiskUse::kChanges : DiskUse::kReads);
    });
}

std::optional<Json::Value> AckrelFeatMsg::DATA_SECURITY_RESULT_VAL::MakeJson() const {
    const auto make = [&] {
        Json::Value json;
        json["CLASS0"] = values.class0;
        json["TCG"] = values.tcg;
        json["EDRIVE"] = values.eDrive;
        json["STATUS"] = status;
        json["SET_EDRIVE"] = setEDrive;
        return std::optional(json);
    };
    return Guard(LOG_SITE, std::nullopt, make, kUnexpectedJson);
}

std::string AckrelFeatMsg::ToStr() const {
    const auto write = [&] {
        const std::optional<Json::Value> values = result.MakeJson();
        if (!values) return std::string();
        Json::Value root;
        root["RESP_TYPE"] = kind;
        root["DS_RESULT"] = *values;
        return WriteJson(root);
    };
    return Guard(LOG_SITE, "", write, kUnexpectedJson);
}

}  // namespace ostrivan
