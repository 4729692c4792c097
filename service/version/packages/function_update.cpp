// Acting on the functions that a reply offers.
#include <algorithm>

#include "common/text.h"
#include "service/version/packages/function_manager.h"
#include "service/version/packages/package_names.h"
#include "service/version/version_order.h"

namespace ostrivan {
namespace {

// The steps of SetUpdateFunction log in its name.
constexpr char kOperation[] = "FunctionManager::SetUpdateFunction";
// Compared with the whole name of an installed module, which is its file name without the
// extension, so Language.dll counts.
constexpr char kLanguageModule[] = "Language";

// The installed module comes first and the offer second. IsModuleOf looks for the second name
// within the first, so swapping them changes the answer.
bool Matches(const FunctionEntry& local, const FunctionEntry& offer) {
    return IsModuleOf(local.funcName, offer.funcName);
}

// False has two meanings: the offer is for another module, or the module is already new enough.
// _InstallAtOnce has to call Matches as well to tell them apart.
bool IsOutdatedBy(const FunctionEntry& local, const FunctionEntry& offer) {
    return Matches(local, offer) && IsOlderVersion(local.version, offer.version);
}

}  // namespace

// The reply travels as text through jsonText_, which also carries the list of installed modules.
// If it can't be parsed, serverFunctions_ is left empty and the loop below does nothing.
void FunctionManager::SetUpdateFunction(const IRMessage& message, std::vector<UpdateResultInfo>& results) {
    jsonText_ = message.MakeJsonFunctionObjectForFM();
    ParseJsonFMfromServer();
    // The flag tells of the latest R1 reply alone. An R2 reply leaves it as it is, so the outcome
    // of the language update can still be read afterwards.
    if (messageKind_ == "R1") languageUpdated_ = false;

    for (const FunctionEntry& offer : serverFunctions_) {
        if (offer.funcName == kFirmwareFunction) continue;
        // The caching function is only marked, even when the offer has onlyBl set.
        if (offer.onlyBl && offer.funcName != kCachingFunction) {
            _InstallAtOnce(offer, results);
        } else {
            _MarkOlderModules(offer);
        }
    }
}

// Sorts the offer into three cases. With a matching module that is older, it is an update; with no
// matching module, a new install; with matching modules that are all new enough, nothing is
// installed or reported.
void FunctionManager::_InstallAtOnce(const FunctionEntry& offer, std::vector<UpdateResultInfo>& results) {
    UpdateResultInfo result{.targetVersion = Utf8ToWide(offer.version), .moduleName = Utf8ToWide(offer.funcName)};
    // The drives come from the last R2 reply that was parsed. Without any, both fields stay empty.
    if (!serverDrives_.empty()) {
        result.serialNumber = serverDrives_.front().serialNumber;
        result.firmwareVersion = serverDrives_.front().firmware;
    }

    if (std::ranges::any_of(localModules_, [&](const auto& local) { return IsOutdatedBy(local, offer); })) {
        result.kind = kUpdateOfInstalledModule;
        result.code = _Install(offer, L"Fail to download install module", L"Fail to install module");
    } else if (std::ranges::none_of(localModules_, [&](const auto& local) { return Matches(local, offer); })) {
        result.kind = kUpdateOfNewModule;
        result.code = _Install(offer, L"Fail to download update module", L"Fail to update module");
    } else {
        return;
    }
    // A failed install is reported too, with its error in the code field.
    results.push_back(std::move(result));
}

// The first reply's one offer, the language module, is not only marked but installed.
void FunctionManager::_MarkOlderModules(const FunctionEntry& offer) {
    for (FunctionManagerObjectInfo& local : localModules_) {
        if (!IsOutdatedBy(local, offer)) continue;
        // One install per offer is enough, so the loop ends at the first outdated module, whether
        // the install worked or not.
        if (messageKind_ == "R1") {
            const PackageResult result = _Install(offer, L"Fail to download core", L"Fail to core update");
            if (result == kPackageOk && local.funcName == kLanguageModule) languageUpdated_ = true;
            return;
        }
        // Nothing is installed here. CompleteModuleUpdate later relies on both fields.
        if (messageKind_ == "R2") {
            local.updateAvailable = true;
            local.latestVersion = offer.version;
        } else {
            LOG_AT(LOG_SITE_AS(kOperation), kLogError, L"Unknown message from server");
        }
    }
}

// The first error ends the work and is returned unchanged, so the results carry the code of the
// step that failed.
PackageResult FunctionManager::_Install(const FunctionEntry& offer, const wchar_t* downloadFailed,
                                        const wchar_t* installFailed) {
    std::wstring folder;
    std::wstring name;
    PackageResult result = FunctionDownloadAndUnzipExecute(Utf8ToWide(offer.url), offer.hash, folder, name);
    if (result != kPackageOk) {
        LOG_AT(LOG_SITE_AS(kOperation), kLogError, downloadFailed);
        return result;
    }
    result = FunctionAllocateExecute(folder, name, /*backup=*/true, /*discardOnly=*/false);
    if (result != kPackageOk) LOG_AT(LOG_SITE_AS(kOperation), kLogError, installFailed);
    return result;
}

// Changes the list in memory only, and takes the new version from the mark that an R2 reply set.
// Modules without a mark are passed over, so a second call for the same name changes nothing.
// Several modules can match one name, hence no early exit.
void FunctionManager::CompleteModuleUpdate(const std::wstring& moduleName) {
    const std::string name = WideToUtf8(moduleName);
    if (name.empty()) return;
    for (FunctionManagerObjectInfo& local : localModules_) {
        if (!local.updateAvailable || !IsModuleOf(local.funcName, name)) continue;
        local.updateAvailable = false;
        local.version = local.latestVersion;
    }
}

}  // namespace ostrivan
