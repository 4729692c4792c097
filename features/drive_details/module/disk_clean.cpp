// The clean-up commands. The scan starts the helper program, the settings dialog needs it, and the purge ends it.
#include "common/disk_claim.h"
#include "common/product_data.h"
#include "features/drive_details/module/glorvin.h"

namespace ostrivan::drive_details {

GlorvinFeatMsg Glorvin::_GetScanCleanHandleInfo(const std::wstring& driveLetter) {
    GlorvinFeatMsg reply(Reply::CleanHandlers);
    reply.driveLetter = driveLetter;
    listed_ = false;
    helperOf_.reset();

    if (const int result = business_->InitCleanHandlersFor(driveLetter, ThisRequest()); result != kCleanOk) {
        LOG_REFUSAL(L"Disk Clean Handler Initilization Failed.");
        reply.errorType = ToErrType(result);
        return reply;
    }
    helperOf_ = ThisRequest().Share();
    std::vector<CleanHandlerInfo> handlers;
    if (const int result = business_->ScanCleanHandlers(handlers); result != kCleanOk) {
        LOG_REFUSAL(L"Disk Clean Handler Scanning Failed.");
        reply.errorType = ToErrType(result);
        return reply;
    }
    for (CleanHandlerInfo& handler : handlers) reply.cleanHandlers.push_back({std::move(handler)});
    listed_ = true;
    return reply;
}

GlorvinFeatMsg Glorvin::_ExecutePurgeCleanHandleInfo(uint8_t diskIndex, const std::vector<CLEAN_SEL_INFO>& selections) {
    // Another user's helper, and what it listed, are that user's alone.
    const bool listed = listed_ && IsHelpersUser();
    const ScopeExit stopHelper([&] {
        if (helperOf_ && !IsHelpersUser()) return;
        business_->StopCleanHandlers();
        listed_ = false;
        helperOf_.reset();
    });
    std::vector<VolCleanSize> results;
    const int result = listed ? business_->PurgeCleanHandlers(selections, results) : kCleanFailed;
    if (!listed) LOG_REFUSAL(L"Nothing has been listed to purge.");
    if (result != kCleanOk) LOG_REFUSAL(L"Disk Clean Handler Purge Failed.");

    GlorvinFeatMsg reply(Reply::Purged);
    reply.errorType = ToErrType(result);
    for (const auto& [volume, bytes] : results) {
        reply.gainedFreeSpace += bytes;
        IDIM* disks = Disks();
        if (!disks || bytes == 0) {
            LOG_REFUSAL(L"Failed to get disk object [" << diskIndex << L"]");
        } else if (const DiskClaim claim{*disks, diskIndex}) {
            claim->UpdateFreeSpace(volume, static_cast<int64_t>(bytes));
        } else {
            LOG_REFUSAL(L"Failed to claim disk no update[" << diskIndex << L"]");
        }
    }
    return reply;
}

GlorvinFeatMsg Glorvin::_ShowCleanHandleSettings(const std::wstring& handlerName) {
    const int result = IsHelpersUser() ? business_->ShowCleanHandlerProperties(
                                             handlerName, FindWindowW(nullptr, product::kWindowTitle))
                                       : kCleanFailed;
    if (result != kCleanOk) LOG_REFUSAL(L"Disk Clean Handler ShowProperties Failed.");

    GlorvinFeatMsg reply(Reply::CleanSettingsShown);
    reply.errorType = ToErrType(result);
    return reply;
}

bool Glorvin::IsHelpersUser() const {
    return helperOf_ == ThisRequest().Share();
}

}  // namespace ostrivan::drive_details
