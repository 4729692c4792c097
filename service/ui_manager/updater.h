#pragma once

#include <optional>

#include "interfaces/service/feature_manager.h"
#include "interfaces/version/version_manager.h"
#include "service/ui_manager/message_router.h"
#include "service/ui_manager/service_status.h"

namespace ostrivan {

// The update flows, each from the query for its package to the report of its outcome. Each gives 0 for success, or the
// code that the server is told: the version manager's own, or one of ours counted from its fixed code.
class Updater {
public:
    static constexpr int kUpdated = 0;

    Updater(IVM& versions, MessageRouter& router) : versions_(versions), router_(router) {}

    int UpdateApplication();
    // The module's feature, where it has one, is left unloaded.
    int UpdateModule(const FunctionUpdateInfo& module);
    int UpdateFirmware(const KnownDrive& drive, const FunctionUpdateInfo& offer);

    // The shadow-area image that a portable drive gets back after a PSID revert. The receiver removes the folder.
    bool DownloadShadowImage(const KnownDrive& drive, std::wstring& folder, std::wstring& file);

private:
    // Steps of our own that can fail. The codes from 2 to 6 are those of the library that writes the firmware.
    enum Step { kQuery = 1, kLoadLibrary = 7, kClaimDrive = 8, kSwitchCachingOff = 9 };

    std::optional<UpdateResponseInfo> Query(const FunctionUpdateInfo& function, const KnownDrive* drive);
    int InstallModule(const FunctionUpdateInfo& module);
    bool SwitchCachingOff();
    int FlashDrive(const KnownDrive& drive, const UpdateResponseInfo& package);
    int FlashPortableDrive(const KnownDrive& drive, const UpdateResponseInfo& package);
    int WithDriveToItself(const KnownDrive& drive, const std::function<int()>& write);
    int Failed(int step);
    void Report(UpdateResultInfo result, int code);

    IVM& versions_;
    MessageRouter& router_;
    IFeatureManager& featureManager_ = *router_.featureManager;
    IFeatCommonObjs& objects_ = *featureManager_.GetCommonObjs();
};

}  // namespace ostrivan
