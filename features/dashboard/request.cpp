#include "features/dashboard/request.h"

#include "common/guard.h"
#include "common/json.h"

namespace ostrivan {

bool HOMEPresMsg::Parse(const std::string& text) {
    constexpr uint32_t kTemperatureType = 1;

    const auto parsed = ParseJson(text);
    if (!parsed) return false;
    const Json::Value& request = *parsed;
    const auto read = [&] {
        command = static_cast<HomeCommand>(request["HOME_CMD_TYPE"].asUInt());
        disk = static_cast<uint8_t>(request["DISK_INDEX"].asUInt());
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
