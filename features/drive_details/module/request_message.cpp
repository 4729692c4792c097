/*
 * Reads a client's JSON request into a DDPresMsg. Parse first has the text checked strictly, then
 * takes the command, the disk index and last the command's arguments. That order matters, because
 * both the rule for the disk index and the choice of arguments depend on `command`.
 */
#include "common/guard.h"
#include "common/json.h"
#include "common/owned.h"
#include "common/text.h"
#include "features/drive_details/module/messages.h"

namespace ostrivan::drive_details {
namespace {

// A missing member reads as JSON null, whose asString gives an empty text.
std::wstring WideText(const Json::Value& value) {
    return Utf8ToWide(value.asString());
}

std::vector<CLEAN_SEL_INFO> ReadSelections(const Json::Value& list) {
    std::vector<CLEAN_SEL_INFO> selections;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& entry = list[i];
        // An entry without a name selects nothing and is passed over, while one without
        // IS_STATE_FLAG is kept with the flag false. A missing list has size 0 and gives no
        // selections.
        if (!entry.isMember("DEF_NAME")) continue;
        selections.push_back({.isStateFlag = entry["IS_STATE_FLAG"].asBool(), .defName = WideText(entry["DEF_NAME"])});
    }
    return selections;
}

// A disk's details only read. A clean-up deletes files from its volumes, and a portable drive's name is written to it.
DiskUse DiskUseOf(Command command) {
    switch (command) {
        case Command::DiskInfo: return DiskUse::kReads;
        case Command::PurgeCleanHandlers:
        case Command::SetPortableName: return DiskUse::kChanges;
        default: return DiskUse::kNone;
    }
}

}  // namespace

bool DDPresMsg::Parse(const std::string& text) {
    // A name typed in the interface may end in half of a surrogate pair; its refusal is still the name's.
    StrictRequest parsed = ParseStrictRequest(text, "DD_CMD_TYPE");
    std::optional<Json::Value>& root = parsed.root;
    if (!root) {
        LOG_REFUSAL(L"Failed to parse the message");
        // With no command to be read, 0 gives Command::None, which RefusalOf answers with the
        // plain error reply.
        command = static_cast<Command>(parsed.refusedCommand.value_or(0));
        return false;
    }
    // Declared after `parsed`, so it runs before the parsed values are destroyed, whichever way
    // Parse is left from here on.
    const ScopeExit wipe([&] { WipeStrings(*root); });  // it may hold a portable drive's password
    const auto read = [&] {
        // Set before anything else is read, so the command is known even if a later member throws.
        // A number without a Command of its own is kept and falls to the default cases.
        command = static_cast<Command>(ReadCommandType((*root)["DD_CMD_TYPE"]));
        // When no index comes back, `diskIndex` keeps its initial UINT8_MAX.
        if (const auto disk = ReadDiskIndex((*root)["DD_DISK_INDEX"], DiskUseOf(command))) diskIndex = *disk;
        ReadArguments(*root);
    };
    return Guard(LOG_SITE, read, kUnexpectedJsonWhat.FromClient());
}

void DDPresMsg::ReadArguments(const Json::Value& root) {
    switch (command) {
        case Command::DiskInfo: needUpdate = root["DD_NEED_UPDATE"].asBool(); break;
        case Command::ScanCleanHandlers: driveLetter = WideText(root["DD_DRIVE_LETTER"]); break;
        case Command::PurgeCleanHandlers: selections = ReadSelections(root["CLEAN_SEL_INFO_LIST"]); break;
        case Command::ShowCleanSettings: cleanHandlerName = WideText(root["DD_DISK_CLEAN_NAME"]); break;
        case Command::StartClassify:
            driveLetter = WideText(root["DD_DRIVE_LETTER"]);
            usedSpace = root["DD_DRIVE_USED_SPACE"].asUInt64();
            totalSpace = root["DD_DRIVE_TOTAL_SPACE"].asUInt64();
            break;
        case Command::SetPortableName:
            usePassword = root["usePassword"].asBool();
            if (usePassword) password = Secret<std::string>(root["d"].asString());
            name = root["name"].asString();
            break;
        default: break;
    }
}

}  // namespace ostrivan::drive_details
