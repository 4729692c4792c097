/*
 * Converts between JSON text and the message structs: Parse fills a request, and ToStr writes a
 * reply whose type decides which members go into it.
 */
#include "features/compatibility/messages.h"

#include "common/json.h"
#include "common/json_message.h"
#include "features/compatibility/json_forms.h"

namespace ostrivan::compatibility {

using json::kLogTag;

namespace {

// Each element of DISK_LIST is an object with the single key DISK_INFO, which holds the disk,
// whereas simple disks are listed without such a wrapper.
Json::Value WrappedDisk(const SC_MSG_DISK_INFO& disk) {
    Json::Value wrapper;
    wrapper["DISK_INFO"] = MakeJson(disk);
    return wrapper;
}

Json::Value SimpleDisk(const SC_MSG_SIMPLE_DISK& disk) {
    Json::Value object;
    object["SIMPLE_DISK_IDX"] = disk.index;
    object["SIMPLE_DISK_MN"] = disk.model;
    object["SIMPLE_DISK_SN"] = disk.serialNumber;
    return object;
}

}  // namespace

bool SCPresMsg::Parse(const std::string& text) {
    return ReadJsonMessage(LOG_SITE, text, [&](const Json::Value& root) {
        command = static_cast<Command>(ReadCommandType(root["SC_CMD_TYPE"]));
        // The path is read for an export alone, so other commands need not carry one.
        if (command == Command::Export) filePath = root["SC_FILE_PATH"].asString();
        return true;
    });
}

std::optional<std::string> DelvorFeatMsg::ToStr() const {
    const auto write = [&]() -> std::optional<std::string> {
        Json::Value root;
        root["RESP_TYPE"] = static_cast<uint32_t>(type);
        // The remaining types carry no data: an acknowledgement is just {"RESP_TYPE": 3}.
        if (type == Reply::SystemInfo) {
            root["SYSTEM_INFO"] = MakeJson(system);
            root["DISK_LIST"] = json::List(disks, WrappedDisk);
        } else if (type == Reply::SimpleDiskList) {
            root["SIMPLE_DISK_LIST"] = json::List(simpleDisks, SimpleDisk);
        }
        return WriteJson(root);
    };
    // An exception while the reply is built yields nullopt, so callers get no text instead of half
    // a reply.
    return Guard(LOG_SITE, std::nullopt, write, kUnexpectedJson);
}

}  // namespace ostrivan::compatibility
