#pragma once

#include <optional>

#include "interfaces/service/feature_manager.h"
#include "interfaces/version/version_manager.h"
#include "service/ui_manager/firmware_reports.h"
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
    // The features that use the module are left unloaded.
    int UpdateModule(const FunctionUpdateInfo& module);
    // A failure is reported at once, and a success is left with `reports`.
    int UpdateFirmware(KnownDrive drive, const FunctionUpdateInfo& offer, FirmwareReports& reports);

    // The shadow-area image that a portable drive gets back after a PSID revert. The receiver removes the folder.
    bool DownloadShadowImage(const KnownDrive& drive, std::wstring& folder, std::wstring& file);

private:
    // What can fail, counted from the fixed code. The numbers between the first two are the results of the library
    // that writes the firmware. The server reads a code of 100 or more as another kind of update.
    enum Step {
        kQuery = 1,
        kOtherWriteFailure = 40,
        kLoadLibrary = 41,
        kClaimDrive = 42,
        kSwitchCachingOff = 43,
        kServiceStops = 44,
        kFetchInstaller = 45,
        kStartInstaller = 46,
    };

    std::optional<UpdateResponseInfo> Query(const FunctionUpdateInfo& function, const KnownDrive* drive);
    int InstallModule(const FunctionUpdateInfo& module);
    bool SwitchCachingOff();
    std::optional<int> AskCaching(int command, int replyKind);
    int FlashDrive(KnownDrive& drive, const UpdateResponseInfo& package);
    int FlashPortableDrive(KnownDrive& drive, const UpdateResponseInfo& package);
    int WithDriveToItself(KnownDrive& drive, const std::function<int()>& write);
    int Failed(int step);
    void Report(UpdateResultInfo result, int code);

    IVM& versions_;
    MessageRouter& router_;
    IFeatureManager& featureManager_ = *router_.featureManager;
    IFeatCommonObjs& objects_ = *featureManager_.GetCommonObjs();
};

}  // namespace ostrivan
