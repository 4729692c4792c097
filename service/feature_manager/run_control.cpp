#include "service/feature_manager/run_control.h"

#include <algorithm>

#include "common/json.h"
#include "common/owned.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {
namespace {

struct RunControl {
    std::string_view guid;
    const char* commandKey;
    uint32_t command;
};

constexpr RunControl kRunControls[] = {
    {features::kBenchmark.guid, "PB_CMD_TYPE", 0},     // stop
    {features::kDiagnosis.guid, "CMD_TYPE", 3},        // pause of a read scan
    {features::kDiagnosis.guid, "CMD_TYPE", 9},        // stop or abort
    {features::kDriveDetails.guid, "DD_CMD_TYPE", 6},  // cancel of the classification scan
};

}  // namespace

std::optional<uint32_t> RunControlOf(std::string_view featureGuid, std::string_view request) {
    const auto* first = std::ranges::find(kRunControls, featureGuid, &RunControl::guid);
    if (first == std::end(kRunControls)) return std::nullopt;

    std::optional<Json::Value> root = ParseStrictJson(request);
    if (!root) return std::nullopt;
    const ScopeExit wipe([&] { WipeStrings(*root); });
    if (!root->isObject()) return std::nullopt;
    const Json::Value& member = std::as_const(*root)[first->commandKey];
    const std::optional<uint32_t> command = member.isNull() ? 0 : ExactInteger<uint32_t>(member);
    const bool controls = command && std::ranges::any_of(kRunControls, [&](const RunControl& control) {
                              return control.guid == featureGuid && control.command == *command;
                          });
    return controls ? command : std::nullopt;
}

}  // namespace ostrivan
