#include "features/dashboard/request.h"

#include "common/guard.h"
#include "common/json.h"

namespace ostrivan {
namespace {

// Every command of the dashboard only reads.
DiskUse DiskUseOf(HomeCommand command) {
    using enum HomeCommand;
    switch (command) {
        case kBenchmarkResult:
        case kHealthTemperature:
        case kSmartInfo:
        case kLiveTemperature:
        case kLivePerformance:
        case kForwardToOptimization:
        case kPanel:
        case kTempHistoryRange:
        case kTempHistory:
        case kPerfHistoryRange:
        case kPerfHistory: return DiskUse::kReads;
        default: return DiskUse::kNone;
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
        if (const auto index = ReadDiskIndex(request["DISK_INDEX"], DiskUseOf(command))) disk = *index;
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
    return Guard(LOG_SITE, read, kUnexpectedJson.FromClient());
}

}  // namespace ostrivan
