#include "service/ui_manager/firmware_reports.h"

#include <algorithm>

namespace ostrivan {

void FirmwareReports::Add(IVM& versions, const KnownDrive& drive, const std::string& targetVersion) {
    open_.push_back({drive.serialNumber, targetVersion, drive.powerCycles});
    versions.CreateFWUpdateT3File(drive.serialNumber, targetVersion, drive.powerCycles);
}

void FirmwareReports::Settle(IVM& versions, std::vector<KnownDrive>& drives) {
    for (KnownDrive& drive : drives) {
        uint32_t counter = drive.powerCycles;
        const auto update = std::ranges::find(open_, drive.serialNumber, &OpenUpdate::serialNumber);
        if (update != open_.end()) {
            // The version manager judges only when the counter has grown, and this drive needs no power cycle.
            if (drive.firmware == update->targetVersion) counter = UINT32_MAX;
            drive.awaitsPowerCycle = counter <= update->powerCycles;
            if (!drive.awaitsPowerCycle) open_.erase(update);
        }
        versions.CheckFWUpdateT3File(drive.serialNumber, drive.firmware, counter);
    }

    versions.DeleteFWUpdateT3File();
    for (const OpenUpdate& update : open_)
        versions.CreateFWUpdateT3File(update.serialNumber, update.targetVersion, update.powerCycles);
}

}  // namespace ostrivan
