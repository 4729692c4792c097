#include "features/optimization/module/messages.h"

#include "common/guard.h"
#include "common/json.h"
#include "common/json_message.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan::optimization {
namespace {

constexpr int kDashboardPanelRequest = 13;

template <class Enum>
auto Number(Enum value) {
    return static_cast<std::underlying_type_t<Enum>>(value);
}

void WriteModeMembers(const RudmereFeatMsg& reply, Json::Value& root) {
    root["POMODE"] = reply.mode.MakeJson();
    root["DEVICE_INDEX"] = reply.diskIndex;
    root["IS_DRIVE_LOCKED"] = reply.driveLocked;
    root["IS_ANY_ONE_VOLUME_LOCKED"] = reply.anyVolumeLocked;
    root["IS_ALL_VOLUMES_LOCKED"] = reply.allVolumesLocked;
}

void WriteGeneralMembers(const RudmereFeatMsg& reply, Json::Value& root) {
    root["PROGRESS"] = reply.progress;
    root["DEVICE_INDEX"] = reply.diskIndex;
    root["ERR_TYPE"] = Number(reply.error);
    root["LAST_PERF_TIME"] = reply.lastRunDate;
    root["TRIM_STATUS"] = reply.trimEnabled;
    root["LPM_SUPPORT"] = reply.lowPowerSupported;
    root["LPM_STATUS"] = Number(reply.lowPowerStatus);

    Json::Value& volumes = root["NON_NTFS_VOL_LIST"];  // null, not an empty array, when there are none
    for (const std::wstring& letter : reply.nonNtfsVolumes) volumes.append(WideToUtf8(letter));
}

// The status, the mode's details and the dashboard's copy of the mode only read. A run trims and rearranges the drive,
// and the other commands switch one of its settings.
DiskUse DiskUseOf(Command command) {
    switch (command) {
        case Command::kStatus:
        case Command::kModeInfo:
        case Command::kModeToDashboard: return DiskUse::kReads;
        case Command::kRun:
        case Command::kCachingOn:
        case Command::kLowPowerOn:
        case Command::kLowPowerOff:
        case Command::kSetMode: return DiskUse::kChanges;
        default: return DiskUse::kNone;
    }
}

}  // namespace

bool POPresMsg::Parse(const std::string& text) {
    return ReadJsonMessage(LOG_SITE, text, [&](const Json::Value& root) {
        command = Command{ReadCommandType(root["PO_CMD_TYPE"])};
        if (const auto disk = ReadDiskIndex(root["PO_DISK_INDEX"], DiskUseOf(command))) diskIndex = *disk;
        if (command != Command::kSetMode) return true;

        mode = Mode{ExactOrZero<uint32_t>(root["MODE"])};
        if (mode != Mode::kCustom) return true;

        const Json::Value& wishes = root["CUSTOM"];
        custom = {.fullPower = Switch{ExactOrZero<uint32_t>(wishes["attr_FullPowerMode"])},
                  .trim = Switch{ExactOrZero<uint32_t>(wishes["attr_Trim"])},
                  .caching = Switch{ExactOrZero<uint32_t>(wishes["attr_tarvo"])},
                  .overProvisioning = Switch{ExactOrZero<uint32_t>(wishes["attr_OP"])}};
        forceCachingOff = ExactOrZero<uint32_t>(wishes["forceDisableTarvo"]) == 1;
        return true;
    });
}

Json::Value RudmereFeatMsg::TARVO_INFO::MakeJson() const {
    Json::Value info;
    const auto fill = [&] {
        info["TARVO_RES_INDEX"] = index;
        info["TARVO_RES_DESC"] = description;
        info["TARVO_RES_VAL"] = Number(value);
        info["TARVO_ECODE"] = errorCode;
        info["TARVO_RES_SN"] = serial;
    };
    Guard(LOG_SITE, fill, kUnexpectedJson);
    return info;
}

Json::Value RudmereFeatMsg::POMODE_INFO::MakeJson() const {
    Json::Value info;
    info["poMode"] = Number(mode);
    info["devType"] = Number(deviceType);
    info["attr_FullPowerMode"] = Number(fullPower);
    info["fpm_failReason"] = Number(fullPowerFailure);
    info["attr_tarvo"] = Number(caching);
    info["tarvo_failReason"] = cachingStatus.MakeJson();
    info["attr_Trim"] = Number(trim);
    info["trim_failReason"] = Number(trimFailure);
    info["attr_OP"] = Number(overProvisioning);
    info["op_failReason"] = overProvisioningResult;
    info["hasManualTrim"] = false;
    return info;
}

std::string RudmereFeatMsg::ToStr() const {
    const auto write = [&] {
        Json::Value root;
        root["RESP_TYPE"] = Number(kind);
        if (kind == ReplyKind::kCachingSwitched || kind == ReplyKind::kCachingStatus) {
            root["TARVO_RES_INFO"] = caching.MakeJson();
        } else if (kind == ReplyKind::kModeInfo || kind == ReplyKind::kModeSet) {
            WriteModeMembers(*this, root);
        } else {
            WriteGeneralMembers(*this, root);
        }
        return WriteJson(root);
    };
    return Guard(LOG_SITE, "", write, kUnexpectedJson);
}

std::string ModeMessageForDashboard(uint8_t diskIndex, Mode mode) {
    Json::Value message;
    message["to"] = features::kDashboard.guid;
    message["param"]["HOME_CMD_TYPE"] = kDashboardPanelRequest;
    message["param"]["DISK_INDEX"] = diskIndex;
    message["param"]["mode"] = Number(mode);
    return WriteJson(message);
}

}  // namespace ostrivan::optimization
