#include "service/feature_manager/run_control.h"

#include <algorithm>
#include <array>

#include "common/json.h"
#include "common/owned.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {
namespace {

struct RunControls {
    std::string_view guid;
    const char* commandKey;
    std::array<uint32_t, 2> commands;
};

// The benchmark's stop by the user and by the service; the diagnosis's pause of a read scan, and its stop or abort.
constexpr RunControls kRunControls[] = {
    {features::kBenchmark.guid, "PB_CMD_TYPE", {0, 5}},
    {features::kDiagnosis.guid, "CMD_TYPE", {3, 9}},
};

}  // namespace

bool ControlsARun(std::string_view featureGuid, std::string_view request) {
    const auto* controls = std::ranges::find(kRunControls, featureGuid, &RunControls::guid);
    if (controls == std::end(kRunControls)) return false;

    std::optional<Json::Value> root = ParseStrictJson(request);
    if (!root) return false;
    const ScopeExit wipe([&] { WipeStrings(*root); });
    if (!root->isObject()) return false;
    const Json::Value& member = std::as_const(*root)[controls->commandKey];
    const std::optional<uint32_t> command = member.isNull() ? 0 : ExactInteger<uint32_t>(member);
    return command && std::ranges::count(controls->commands, *command) != 0;
}

}  // namespace ostrivan
