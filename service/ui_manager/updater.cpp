#include "service/ui_manager/updater.h"

#include <algorithm>

#include "common/base64.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/library.h"
#include "common/log.h"
#include "common/owned.h"
#include "common/scan_lock.h"
#include "common/secret.h"
#include "common/text.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/feature/feature_ids.h"
#include "interfaces/firmware/firmware_manager.h"
#include "interfaces/outside/portable_updater.h"
#include "service/ui_manager/feature_set.h"

namespace ostrivan {
namespace {

constexpr char kShadowImageFunction[] = "SAREA";
constexpr size_t kPackageKeySize = 32;

// A firmware package, and the folder of its own name without the ending, into which it is unpacked.
void RemovePackage(const std::wstring& path) {
    const size_t nameStart = path.rfind(L'\\') + 1;
    const std::wstring name = path.substr(nameStart);
    const std::wstring stem = name.substr(0, name.rfind(L'.'));
    if (IsPlainFileName(stem)) RemoveTree(path.substr(0, nameStart) + stem);
    RemoveFile(path);
}

}  // namespace

int Updater::UpdateApplication() {
    // Both steps report to the server by themselves.
    if (versions_.DownloadOstrivanFromServer() == kSuccess && versions_.ExecuteOstrivanInstaller() == kSuccess)
        return kUpdated;
    const int code = versions_.GetLastDownloadResult();
    return code != kUpdated ? code : Failed(kQuery);
}

int Updater::UpdateModule(const FunctionUpdateInfo& module) {
    const int code = InstallModule(module);
    int32_t kind = module.localVersion.empty() ? kUpdateOfNewModule : kUpdateOfInstalledModule;
    if (module.funcName == kCachingFunction) kind = kUpdateOfCaching;
    Report({.firmwareVersion = Utf8ToWide(module.localVersion),
            .targetVersion = Utf8ToWide(module.version),
            .moduleName = Utf8ToWide(module.funcName),
            .kind = kind},
           code);
    return code;
}

int Updater::UpdateFirmware(const KnownDrive& drive, const FunctionUpdateInfo& offer) {
    auto package = Query(offer, &drive);
    const int code = !package         ? Failed(kQuery)
                     : drive.portable ? FlashPortableDrive(drive, *package)
                                      : FlashDrive(drive, *package);
    if (package) Wipe(package->keyText);

    if (code == kUpdated) {
        // Whether the new firmware runs shows only after the drive's next power cycle; a later scan reports that.
        versions_.CreateFWUpdateT3File(drive.serialNumber, package->latestVersion, drive.powerCycles);
    } else {
        Report({.serialNumber = Utf8ToWide(drive.serialNumber),
                .firmwareVersion = Utf8ToWide(drive.firmware),
                .targetVersion = Utf8ToWide(offer.version),
                .moduleName = Utf8ToWide(kFirmwareFunction),
                .kind = kUpdateOfFirmware},
               code);
    }
    return code;
}

bool Updater::DownloadShadowImage(const KnownDrive& drive, std::wstring& folder, std::wstring& file) {
    const auto image = Query({.funcName = kShadowImageFunction}, &drive);
    return image && versions_.DownloadPortableImageFromServer(Utf8ToWide(image->url).c_str(), image->hash, &folder,
                                                              &file) == kSuccess;
}

std::optional<UpdateResponseInfo> Updater::Query(const FunctionUpdateInfo& function, const KnownDrive* drive) {
    UpdateRequestInfo request{.funcName = function.funcName,
                              .oriName = function.oriName,
                              .currentVersion = function.localVersion,
                              .latestVersion = function.version};
    versions_.GetOstrivanVersionLocal(&request.serviceVersion);
    if (drive) {
        request.model = drive->model;
        request.serialNumber = drive->serialNumber;
        request.firmwareVersion = request.currentVersion = drive->firmware;
    }

    UpdateResponseInfo response;
    if (!versions_.QueryUpdateInfo(&request, &response)) {
        LOG_ERROR(L"The server did not answer the query for " << function.funcName);
        return std::nullopt;
    }
    if (response.avail == 1 || response.avail == 2) {
        LOG_ERROR(L"The server refused " << function.funcName << L", AVAIL: " << response.avail);
        return std::nullopt;
    }
    return response;
}

int Updater::InstallModule(const FunctionUpdateInfo& module) {
    const auto package = Query(module, nullptr);
    if (!package) return Failed(kQuery);
    if (versions_.DownloadFeatureFromServer(Utf8ToWide(package->url).c_str(), package->hash.c_str()) != kSuccess) {
        return versions_.GetLastDownloadResult();
    }

    const bool caching = module.funcName == kCachingFunction;
    if (caching && !SwitchCachingOff()) {
        versions_.ChangeFeatureFile(/*backup=*/1, /*discardOnly=*/1);
        return Failed(kSwitchCachingOff);
    }
    StopFeature(featureManager_, caching ? features::kOptimization.name : module.funcName);
    if (versions_.ChangeFeatureFile(/*backup=*/1, /*discardOnly=*/0) != kSuccess)
        return versions_.GetLastDownloadResult();
    versions_.SetUpdateStatusComplete();
    return kUpdated;
}

bool Updater::SwitchCachingOff() {
    constexpr int kSwitchReply = 6;
    constexpr int kSwitchedOff = 3;
    if (!featureManager_.IsFeatureLoaded(features::kOptimization.name)) return false;
    const auto reply = router_.Ask({features::kOptimization.guid, R"({"PO_CMD_TYPE":11})", features::kOptimization.guid,
                                    [](const Json::Value& message) { return message["RESP_TYPE"] == kSwitchReply; }});
    return reply && (*reply)["TARVO_RES_VAL"] == kSwitchedOff;
}

int Updater::FlashDrive(const KnownDrive& drive, const UpdateResponseInfo& package) {
    const Secret<Bytes> key = Base64Decode(package.keyText);
    if (key.size() < kPackageKeySize) return Failed(kFirmwareBadPackage);

    const Library library(kFirmwareManagerLibrary);
    auto* create = library.Find<decltype(CreateNew_FWUMgr)>("CreateNew_FWUMgr");
    const std::unique_ptr<IDravin> object(create ? create() : nullptr);
    const Owned<IDravin> flasher(object.get());  // its Release does not destroy it
    if (!flasher) return Failed(kLoadLibrary);

    const std::wstring path = versions_.DownloadFirmwareFromServer(Utf8ToWide(package.url).c_str(), package.hash);
    if (path.empty())
        return versions_.GetLastDownloadResult() != kUpdated ? versions_.GetLastDownloadResult()
                                                             : Failed(kFirmwareBadPackage);
    versions_.SetUpdateStatusComplete();
    const ScopeExit removePackage([&] { RemovePackage(path); });

    return WithDriveToItself(drive, [&] {
        flasher->SetManagers(objects_.GetKivManager(), objects_.GetDevIndexList());
        flasher->SetDiskObjects(objects_.GetDIM());
        return flasher->DownloadFirmware(static_cast<int>(drive.diskIndex), path.c_str(), package.latestVersion.c_str(),
                                         key.data(), kPackageKeySize);
    });
}

int Updater::FlashPortableDrive(const KnownDrive& drive, const UpdateResponseInfo& package) {
    const Library library(kPortableUpdaterLibrary);
    auto* create = library.Find<decltype(CreateNew_PortableUpdater)>("CreateNew_PortableUpdater");
    const Owned<IPortableUpdater> flasher(create ? create() : nullptr);
    if (!flasher) return Failed(kLoadLibrary);

    std::wstring folder;
    std::wstring file;
    if (versions_.DownloadPortableImageFromServer(Utf8ToWide(package.url).c_str(), package.hash, &folder, &file) !=
        kSuccess) {
        return versions_.GetLastDownloadResult();
    }
    const ScopeExit removePackage([&] {
        RemoveTree(file);
        RemoveFolder(folder);
    });

    return WithDriveToItself(drive, [&] {
        return flasher->Update(objects_.GetKivManager(), objects_.GetDevIndexList(), static_cast<int>(drive.diskIndex),
                               file.c_str());
    });
}

// Writes while no scan runs and no feature has the drive, and only if it still is the drive that the package is for.
int Updater::WithDriveToItself(const KnownDrive& drive, const std::function<int()>& write) {
    const ScanLock scanLock;
    IDIM& disks = *objects_.GetDIM();
    const auto index = static_cast<uint8_t>(drive.diskIndex);
    IDIMOwningDev* claim = nullptr;
    if (disks.ClaimDisk(index, &claim) != kSuccess || !claim) return Failed(kClaimDrive);
    const ScopeExit release([&] { disks.ReleaseDisk(index); });

    const Owned<IDIComm> now(claim->UpdateOneDiskInfo() == kSuccess ? disks.GetNewDiskInfo_Common(index) : nullptr);
    if (!now || Trim(now->GetSerialNumber()) != drive.serialNumber || now->GetModelName() != drive.model)
        return Failed(kClaimDrive);

    const int result = write();
    return result == kSuccess ? kUpdated : Failed(result);
}

int Updater::Failed(int step) {
    // The code is one signed byte, and must never come out as success.
    const int code = versions_.GetFixedCode() + std::clamp(step, 0, INT8_MAX - versions_.GetFixedCode());
    LOG_ERROR(L"The update failed, code: " << code);
    versions_.SetLastDownloadResult(code);
    return code;
}

void Updater::Report(UpdateResultInfo result, int code) {
    result.code = static_cast<int8_t>(code);
    versions_.SetT3ResultObject(&result);
    versions_.SendT3();
}

}  // namespace ostrivan
