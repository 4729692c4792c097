#include "service/ui_manager/history.h"

#include "common/files.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/settings.h"
#include "interfaces/feature/feature_ids.h"
#include "interfaces/service/feature_manager.h"

namespace ostrivan {
namespace {

constexpr char kStartMonitor[] = R"({"HOME_CMD_TYPE":12,"PERF_MON_ENABLE":true})";
constexpr char kStopMonitor[] = R"({"HOME_CMD_TYPE":12,"PERF_MON_ENABLE":false})";

}  // namespace

void ApplyHistorySetting(IFeatureManager& featureManager) {
    if (!featureManager.IsFeatureLoaded(features::kDashboard.name)) return;
    featureManager.PostRequest(features::kDashboard.guid,
                               ReadSetting(settings::kDashHistOn) == "on" ? kStartMonitor : kStopMonitor, {});
}

bool RemoveHistoryDatabase(MessageRouter& router) {
    // The dashboard keeps the database open for as long as its monitor is switched on.
    if (router.featureManager->IsFeatureLoaded(features::kDashboard.name)) {
        router.Ask({features::kDashboard.guid, kStopMonitor, kServiceSenderId,
                    [](const Json::Value& message) { return message["cmd"] == "PerfMonStopped"; }});
    }
    const std::wstring folder = GetDataFolder();
    const bool removed =
        !folder.empty() && (RemoveFile(folder + L"\\Hist.dat") || GetLastError() == ERROR_FILE_NOT_FOUND);
    if (!removed) LOG_ERROR(L"Failed to remove the history, err: " << GetLastError());

    if (ReadSetting(settings::kDashHistOn) == "on") ApplyHistorySetting(*router.featureManager);
    return removed;
}

}  // namespace ostrivan
