#include "features/dashboard/request.h"

#include "common/guard.h"
#include "common/json.h"

namespace ostrivan {
namespace {

bool TakesDisk(HomeCommand command) {
    using enum HomeCommand;
    switch (command) {
        case kBasicInfo:
        case kStopMonitor:
        case kRefreshedBasicInfo:
        case kBasicInfoDuringScan:
        case kToggleMonitor: return false;
        default: return true;
    }
}

}  // namespace

bool HOMEPresMsg::Parse(const std::string& text) {
    constexpr uint32_t kTemperatureType = 1;

    const auto parsed = ParseStrictJson(text);
    if (!parsed) return false;
    const Json::Value& request = *parsed;
    const auto read = [&] {
        command = static_cast<HomeCommand>(ReadCommandType(request["HOME_CMD_TYPE"]));
        if (const auto index = ReadDiskIndex(request["DISK_INDEX"], TakesDisk(command))) disk = *index;
        perfMonEnable = request["PERF_MON_ENABLE"].asBool();
        mode = request["mode"].asUInt();

        if (command == HomeCommand::kLiveTemperature || command == HomeCommand::kLivePerformance) {
            liveType = request["LIVE_TYPE"].asUInt();
        } else if (command == HomeCommand::kTempHistory || command == HomeCommand::kPerfHistory) {
            from = request["from"].asString();
            to = request["to"].asString();
            resolution = request["resolution"].asUInt();
            type = command == HomeCommand::kPerfHistory ? request["type"].asUInt() : kTemperatureType;
        }
    };
    return Guard(LOG_SITE, read, kUnexpectedJson);
}

}  // namespace ostrivan
