#include "service/ui_manager/updater.h"

#include "common/base64.h"
#include "common/disk_claim.h"
#include "common/factory.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/library.h"
#include "common/log.h"
#include "common/owned.h"
#include "common/paths.h"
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

// A firmware package, the folder of its own name without the ending, into which it is unpacked, and the folder of both.
void RemovePackage(const std::wstring& path) {
    const std::wstring folder = FolderOf(path);
    const std::wstring name = path.substr(folder.size() + 1);
    const std::wstring stem = name.substr(0, name.rfind(L'.'));
    if (IsPlainFileName(stem)) RemoveTree(folder + L"\\" + stem);
    RemoveFile(path);
    RemoveFolder(folder);
}

}  // namespace

// Both steps report to the server by themselves, and keep their codes to themselves.
int Updater::UpdateApplication() {
    const int download = versions_.DownloadOstrivanFromServer();
    if (download == kInstallerRefused1 || download == kInstallerRefused2) return Failed(kQuery);
    if (download != kSuccess) return Failed(kFetchInstaller);
    return versions_.ExecuteOstrivanInstaller() == kSuccess ? kUpdated : Failed(kStartInstaller);
}

// The caching package counts as a module here: the reports of kind kUpdateOfCaching are about its driver's
// installation, and their codes mean other things.
int Updater::UpdateModule(const FunctionUpdateInfo& module) {
    const int code = InstallModule(module);
    // In the name of the first drive, like the version manager's own reports.
    Report({.serialNumber = Utf8ToWide(versions_.GetSSDSerial(0)),
            .targetVersion = Utf8ToWide(module.version),
            .moduleName = Utf8ToWide(module.funcName),
            .kind = module.localVersion.empty() ? kUpdateOfNewModule : kUpdateOfInstalledModule},
           code);
    return code;
}

int Updater::UpdateFirmware(KnownDrive drive, const FunctionUpdateInfo& offer, FirmwareReports& reports) {
    auto package = Query(offer, &drive);
    const ScopeExit wipeKey([&] {
        if (package) Wipe(package->keyText);
    });
    if (package && package->latestVersion.empty()) package->latestVersion = offer.version;
    const int code = !package         ? Failed(kQuery)
                     : drive.portable ? FlashPortableDrive(drive, *package)
                                      : FlashDrive(drive, *package);

    if (code == kUpdated) {
        reports.Add(versions_, drive, package->latestVersion);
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

    if (module.funcName == kCachingFunction && !SwitchCachingOff()) {
        versions_.ChangeFeatureFile(/*backup=*/1, /*discardOnly=*/1);
        return Failed(kSwitchCachingOff);
    }
    StopUsersOf(featureManager_, module.funcName);
    if (versions_.ChangeFeatureFile(/*backup=*/1, /*discardOnly=*/0) != kSuccess)
        return versions_.GetLastDownloadResult();
    versions_.SetUpdateStatusComplete();
    return kUpdated;
}

bool Updater::SwitchCachingOff() {
    enum { kGetStatus = 7, kSwitchOffForUpdate = 11 };
    enum { kSwitchReply = 6, kStatusReply = 7 };
    enum { kNotRunning = 1, kOff = 2, kSwitchedOff = 3, kNotInstalled = 5 };

    const auto status = AskCaching(kGetStatus, kStatusReply);
    if (!status) return false;
    if (status == kNotRunning || status == kOff || status == kNotInstalled) return true;
    return AskCaching(kSwitchOffForUpdate, kSwitchReply) == kSwitchedOff;
}

std::optional<int> Updater::AskCaching(int command, int replyKind) {
    const features::Feature& feature = features::kOptimization;
    if (!featureManager_.IsFeatureLoaded(feature.name)) return std::nullopt;
    const auto reply = router_.Ask({feature.guid, Format(R"({"PO_CMD_TYPE":%d})", command), feature.guid,
                                    [&](const Json::Value& message) { return message["RESP_TYPE"] == replyKind; }});
    if (!reply) return std::nullopt;
    return (*reply)["TARVO_RES_INFO"]["TARVO_RES_VAL"].asInt();
}

int Updater::FlashDrive(KnownDrive& drive, const UpdateResponseInfo& package) {
    const Secret<Bytes> key = Base64Decode(package.keyText);
    if (key.size() < kPackageKeySize) return Failed(kFirmwareBadPackage);

    const std::wstring path = versions_.DownloadFirmwareFromServer(Utf8ToWide(package.url).c_str(), package.hash);
    if (path.empty()) {
        const int code = versions_.GetLastDownloadResult();
        return code != kUpdated ? code : Failed(kFirmwareBadPackage);
    }
    versions_.SetUpdateStatusComplete();
    const ScopeExit removePackage([&] { RemovePackage(path); });

    // Only now, since the package may have brought this library.
    const Library library(kFirmwareManagerLibrary);
    auto* create = library.Find<decltype(CreateNew_FWUMgr)>("CreateNew_FWUMgr");
    const OwnedByDelete<IDravin> object(create ? create() : nullptr);
    const Owned<IDravin> flasher(object.get());  // its Release does not destroy it
    if (!flasher) return Failed(kLoadLibrary);

    return WithDriveToItself(drive, [&] {
        flasher->SetManagers(objects_.GetKivManager(), objects_.GetDevIndexList());
        flasher->SetDiskObjects(objects_.GetDIM());
        return flasher->DownloadFirmware(static_cast<int>(drive.diskIndex), path.c_str(), package.latestVersion.c_str(),
                                         key.data(), kPackageKeySize);
    });
}

int Updater::FlashPortableDrive(KnownDrive& drive, const UpdateResponseInfo& package) {
    const Library library(kPortableUpdaterLibrary);
    const auto flasher = CreateFrom<decltype(CreateNew_PortableUpdater)>(library, "CreateNew_PortableUpdater");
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
// Brings the drive's power cycles up to date: the computer may have slept since the scan.
int Updater::WithDriveToItself(KnownDrive& drive, const std::function<int()>& write) {
    const ScanLock scanLock;
    IDIM& disks = *objects_.GetDIM();
    const auto index = static_cast<uint8_t>(drive.diskIndex);
    const DiskClaim claim(disks, index);
    if (!claim) return Failed(kClaimDrive);

    const Owned<IDIComm> now(claim->UpdateOneDiskInfo() == kSuccess ? disks.GetNewDiskInfo_Common(index) : nullptr);
    if (!now || Trim(now->GetSerialNumber()) != drive.serialNumber || now->GetModelName() != drive.model ||
        Trim(now->GetFirmwareVersion()) != drive.firmware) {
        return Failed(kClaimDrive);
    }
    claim->UpdateSMARTInfo();
    if (const Owned<ISICommon> smart{disks.GetNewSmartInfo_Common(index)})
        drive.powerCycles = static_cast<uint32_t>(smart->GetPowerCycleCount());

    // The download and the claim may have taken long, and Windows does not wait for a service while it shuts down.
    if (router_.IsStopping()) return Failed(kServiceStops);
    const int result = write();
    if (result == kSuccess) return kUpdated;
    return Failed(result > kQuery && result < kOtherWriteFailure ? result : kOtherWriteFailure);
}

int Updater::Failed(int step) {
    const int code = versions_.GetFixedCode() + step;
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
