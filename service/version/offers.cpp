// What the second reply offers, set against what is installed.
#include <algorithm>
#include <span>

#include "common/guard.h"
#include "common/text.h"
#include "service/version/packages/package_names.h"
#include "service/version/version_manager.h"
#include "service/version/version_order.h"

namespace ostrivan {
namespace {

// The caching driver's library belongs to the drives' functions; no common function stands for it.
constexpr char kCachingLibrary[] = "Jorvath";

const DriveEntry kNoDrive;

FunctionUpdateInfo Describe(const FunctionEntry& offer, std::wstring url,
                            const std::vector<FunctionManagerObjectInfo>& modules, std::string_view skippedModule) {
    FunctionUpdateInfo info{.onlyBl = offer.onlyBl,
                            .balloon = offer.balloon,
                            .version = offer.version,
                            .oriName = offer.oriName,
                            .funcName = offer.funcName,
                            .url = std::move(url),
                            .notice = Utf8ToWide(offer.notice)};
    const auto installed = std::ranges::find_if(modules, [&](const FunctionEntry& local) {
        return (skippedModule.empty() || local.funcName != skippedModule) && IsModuleOf(local.funcName, offer.funcName);
    });
    if (installed != modules.end()) {
        info.updateAvailable = installed->updateAvailable;
        info.localVersion = installed->version;
    }
    return info;
}

void CopyProfileGroup(std::span<const ProfileValue> members, std::span<const int32_t> values, SSDUpdateInfo& out) {
    for (size_t index = 0; index < members.size(); ++index) out.*members[index].field = values[index];
}

}  // namespace

const DriveEntry& VersionManager::_Drive(uint8_t index) const {
    return index < r2_.drives.size() ? r2_.drives[index] : kNoDrive;
}

bool VersionManager::IsNewOstrivanAvailable() {
    return Guard(LOG_SITE, false, [&] { return IsOlderVersion(functions_.OstInfo().version, r2_.installer.version); });
}

void VersionManager::GetFunctionUpdateList(std::vector<FunctionUpdateInfo>* out) {
    Guard(LOG_SITE, [&] {
        for (const FunctionEntry& offer : r2_.functions) {
            out->push_back(Describe(offer, AnsiToWide(offer.url), functions_.LocalModules(), kCachingLibrary));
        }
    });
}

int VersionManager::GetSSDUpdateInfo(const char* serialNumber, SSDUpdateInfo* out) {
    return Guard(LOG_SITE, kFailure, [&] {
        const auto drive = std::ranges::find(r2_.drives, TextOrEmpty(serialNumber), &DriveEntry::serialNumber);
        if (drive == r2_.drives.end()) return kFailure;

        for (const FunctionEntry& offer : drive->functions) {
            out->functions.push_back(Describe(offer, Utf8ToWide(offer.url), functions_.LocalModules(), {}));
        }
        for (const ExceptFunctionEntry& function : drive->exceptFunctions) {
            out->exceptFunctions.push_back({.oriName = function.oriName, .funcName = function.funcName});
        }
        out->genuine = drive->genuine;
        out->makerDrive = drive->makerDrive;
        if (drive->hasRated) CopyProfileGroup(kRatedPerformance, drive->profile.rated, *out);
        if (drive->hasSettings) CopyProfileGroup(kBenchmarkSettings, drive->profile.settings, *out);
        if (drive->hasTemperatures) {
            out->warnTemp = drive->warnTemp;
            out->criticalTemp = drive->criticalTemp;
        }
        out->reservedText.clear();
        out->latestFirmware = drive->latestFirmware;
        return kSuccess;
    });
}

}  // namespace ostrivan
