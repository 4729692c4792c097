#include "service/feature_manager/service_commands.h"

#include <algorithm>

#include "common/json.h"
#include "common/owned.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {
namespace {

using CannotCarryOut = std::optional<std::string> (*)(const Json::Value& request);

// How a feature names its commands, and what it answers one that it cannot carry out.
struct FeatureCommands {
    std::string_view guid;
    const char* commandKey;
    CannotCarryOut reply;
};

std::optional<std::string> NoReply(const Json::Value&) {
    return std::nullopt;
}

std::optional<std::string> DashboardRefused(const Json::Value&) {
    Json::Value reply;
    reply["RESP_TYPE"] = 8;
    reply["IS_NEED_UPDATE"] = false;
    return WriteJson(reply);
}

std::optional<std::string> BenchmarkRefused(const Json::Value&) {
    Json::Value reply;
    reply["RESP_TYPE"] = 11;
    return WriteJson(reply);
}

std::optional<std::string> RevertNotCarriedOut(const Json::Value&) {
    Json::Value reply;
    reply["RESP_TYPE"] = 3;
    return WriteJson(reply);
}

// The optimization's error reply, for the disk that the request names where it names one.
std::optional<std::string> OptimizationFailed(const Json::Value& request) {
    constexpr uint8_t kNoDisk = 255;
    Json::Value reply;
    reply["RESP_TYPE"] = 0;
    reply["ERR_TYPE"] = 1;
    reply["DEVICE_INDEX"] = ExactDiskIndex(request["PO_DISK_INDEX"]).value_or(kNoDisk);
    reply["PROGRESS"] = 0;
    reply["LAST_PERF_TIME"] = "";
    reply["TRIM_STATUS"] = false;
    reply["LPM_SUPPORT"] = false;
    reply["LPM_STATUS"] = 0;
    reply["NON_NTFS_VOL_LIST"] = Json::nullValue;
    return WriteJson(reply);
}

const FeatureCommands kFeatures[] = {
    {features::kDashboard.guid, "HOME_CMD_TYPE", DashboardRefused},
    {features::kBenchmark.guid, "PB_CMD_TYPE", BenchmarkRefused},
    {features::kOptimization.guid, "PO_CMD_TYPE", OptimizationFailed},
    {features::kPortable.guid, "CMD_TYPE", NoReply},  // as to a command without a handler
    {features::kPsidRevert.guid, "PR_CMD_TYPE", RevertNotCarriedOut},
    {features::kUsage.guid, "FIT_CMD_TYPE", NoReply},  // as to a request that it does not carry out
};

constexpr uint32_t kEveryCommand = 0xFFFFFFFF;

struct ServiceCommand {
    std::string_view guid;
    uint32_t command;
};

// Every command that the service sends to a feature of its own, and no client does.
constexpr ServiceCommand kServiceCommands[] = {
    {features::kDashboard.guid, 12},         // the monitor switched with the history setting (setDashHistOn_Req)
    {features::kBenchmark.guid, 5},          // the service's stop of a run, as it stops or unloads the feature
    {features::kOptimization.guid, 11},      // caching off before a firmware update begins
    {features::kOptimization.guid, 16},      // the mode for the dashboard, its step in a client's panel request
    {features::kPortable.guid, 11},          // a drive arrived, as Windows told the service
    {features::kPortable.guid, 12},          // a drive left
    {features::kPsidRevert.guid, 3},         // the revert with the shadow image that the service fetched
    {features::kUsage.guid, kEveryCommand},  // the usage control's requests alone
};

}  // namespace

std::optional<ServiceCommandRefusal> RefusalOfServiceCommand(std::string_view featureGuid, std::string_view request) {
    const auto* feature = std::ranges::find(kFeatures, featureGuid, &FeatureCommands::guid);
    if (feature == std::end(kFeatures)) return std::nullopt;

    std::optional<Json::Value> root = ParseStrictJson(request);
    if (!root || !root->isObject()) return std::nullopt;
    const ScopeExit wipe([&] { WipeStrings(*root); });
    const Json::Value& read = std::as_const(*root);
    const Json::Value& member = read[feature->commandKey];
    const std::optional<uint32_t> command = member.isNull() ? 0 : ExactInteger<uint32_t>(member);
    const bool serviceOnly = std::ranges::any_of(kServiceCommands, [&](const ServiceCommand& row) {
        return row.guid == featureGuid && (row.command == kEveryCommand || row.command == command);
    });
    if (!serviceOnly) return std::nullopt;
    const std::wstring key = Utf8ToWide(feature->commandKey);
    return ServiceCommandRefusal{command ? key + L": " + std::to_wstring(*command) : key, feature->reply(read)};
}

}  // namespace ostrivan
