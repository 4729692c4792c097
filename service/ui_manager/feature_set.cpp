#include "service/ui_manager/feature_set.h"

#include <algorithm>
#include <set>

#include "common/folders.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {
namespace {

constexpr std::string_view kAlwaysLoaded[] = {features::kOptimization.name, features::kPortable.name,
                                              features::kUsage.name};

struct LibraryUse {
    std::string_view feature;
    std::string_view library;
};

// What the features load besides their own module.
constexpr LibraryUse kLibraryUses[] = {
    {features::kDashboard.name, "Gavrel"},
    {features::kDashboard.name, "Fennick"},
    {features::kDashboard.name, "Istrel"},
    {features::kDriveDetails.name, "Tamsel"},
    {features::kDriveDetails.name, "Fennick"},
    {features::kBenchmark.name, "Holdane"},
    {features::kDiagnosis.name, "Corvish"},
    {features::kOverProvisioning.name, "Istrel"},
    {features::kOptimization.name, "Sendral"},
    {features::kOptimization.name, "Istrel"},
    {features::kOptimization.name, "Ivrell"},
    {features::kOptimization.name, "Brenvik"},
    {features::kOptimization.name, kCachingFunction},
    {features::kSecureErase.name, "Ulvane"},
    {features::kDataSecurity.name, "Obrick"},
    {features::kDataSecurity.name, "Ivrell"},
    {features::kPsidRevert.name, "Quellis"},
    {features::kPsidRevert.name, "Fennick"},
    {features::kPortable.name, "Fennick"},
    {features::kUsage.name, "Skorva"},
    {features::kFeedback.name, "Skorva"},
};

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

void StopUsersOf(IFeatureManager& featureManager, const std::string& moduleName) {
    // A feature's package may bring its libraries, and other features load some of those too.
    std::set<std::string_view> replaced{moduleName};
    for (const auto& [feature, library] : kLibraryUses) {
        if (feature == moduleName) replaced.insert(library);
    }
    StopFeature(featureManager, moduleName);
    for (const auto& [feature, library] : kLibraryUses) {
        if (replaced.contains(library)) StopFeature(featureManager, std::string(feature));
    }
}

}  // namespace ostrivan
