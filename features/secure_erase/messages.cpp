#include "features/secure_erase/messages.h"

#include "common/guard.h"
#include "common/json.h"
#include "common/json_message.h"
#include "common/text.h"

namespace ostrivan {

bool SEPresMsg::Parse(const std::string& text) {
    return ReadJsonMessage(LOG_SITE, text, [&](const Json::Value& root) {
        command = ReadCommandType(root["SE_CMD_TYPE"]);
        // Writing the medium erases the USB drive that it goes to.
        const DiskUse use = command == kWriteMedium ? DiskUse::kChanges : DiskUse::kNone;
        if (const auto disk = ReadDiskIndex(root["SE_DISK_INDEX"], use)) diskIndex = *disk;
        uefi = root["SE_IS_UEFI_SUPPORT"].asBool();
        usbDrive = Utf8ToWide(root["USB_DRV_LETTER"].asString());
        return true;
    });
}

std::optional<Json::Value> UldrenFeatMsg::USB_INFO::MakeJson() const {
    const auto make = [&] {
        Json::Value json;
        json["USB_INFO_DRIVE"] = drive;
        json["USB_INFO_VOLUME"] = volume;
        json["USB_INFO_PHY_NUM"] = physicalNumber;
        return std::optional(json);
    };
    return Guard(LOG_SITE, std::nullopt, make, kUnexpectedJson);
}

std::string UldrenFeatMsg::ToStr() const {
    const auto write = [&] {
        Json::Value root;
        root["RESP_TYPE"] = kind;
        root["PROGRESS"] = progress;
        root["DISK_INDEX"] = diskIndex;
        root["ERR_TYPE"] = error;
        if (kind == kUsbList) root["USB_LIST"] = Json::arrayValue;
        for (const USB_INFO& usb : usbDrives) {
            const std::optional<Json::Value> entry = usb.MakeJson();
            if (!entry) return std::string();
            root["USB_LIST"].append(*entry);
        }
        return WriteJson(root);
    };
    return Guard(LOG_SITE, "", write, kUnexpectedJson);
}

}  // namespace ostrivan
