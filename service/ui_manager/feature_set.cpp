#include "service/ui_manager/feature_set.h"

#include <algorithm>

#include "common/folders.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {
namespace {

constexpr std::string_view kAlwaysLoaded[] = {features::kOptimization.name, features::kPortable.name,
                                              features::kUsage.name};

const char* StopRequestOf(const std::string& name) {
    if (name == features::kBenchmark.name) return R"({"PB_CMD_TYPE":5})";
    if (name == features::kDiagnosis.name) return R"({"CMD_TYPE":9,"DISK_INDEX":0})";
    return nullptr;
}

}  // namespace

void LoadFeatures(IFeatureManager& featureManager, const ServiceStatus& status) {
    const std::vector<FunctionUpdateInfo> named = status.AllFunctions();
    for (const features::Feature& feature : features::kAll) {
        const bool always = std::ranges::count(kAlwaysLoaded, feature.name) != 0;
        const bool allowed =
            named.empty() || std::ranges::count(named, feature.name, &FunctionUpdateInfo::funcName) != 0;
        if (always || (allowed && PathExists(InModuleFolder(Utf8ToWide(feature.name) + L".dll"))))
            featureManager.LoadFeature(feature.name);
    }
}

void StopFeature(IFeatureManager& featureManager, const std::string& name) {
    featureManager.UnloadFeature(name.c_str(), StopRequestOf(name));
}

}  // namespace ostrivan
