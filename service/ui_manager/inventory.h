#pragma once

#include "interfaces/service/feature_manager.h"
#include "service/ui_manager/firmware_reports.h"
#include "service/ui_manager/server_dialogue.h"
#include "service/ui_manager/service_status.h"

namespace ostrivan {

// A scan from end to end: finds the drives, asks the server about them, authenticates them, and leaves the outcome
// with the disk-information manager for the features and on the status board for the user interface.
class Inventory {
public:
    Inventory(IFeatureManager& featureManager, ServerDialogue& server, FirmwareReports& reports, StatusBoard& board)
        : featureManager_(featureManager), server_(server), reports_(reports), board_(board) {}

    int Scan();
    // After a module was updated: the same reply, against what is installed now.
    void ReviewOffers();

private:
    std::vector<KnownDrive> ListDrives() const;
    std::vector<KnownDrive> AsKnownBefore(std::vector<KnownDrive> drives) const;
    void Authenticate(std::vector<KnownDrive>& drives) const;
    void TellFeatures(const std::vector<KnownDrive>& drives) const;

    IFeatureManager& featureManager_;
    ServerDialogue& server_;
    FirmwareReports& reports_;
    StatusBoard& board_;
};

}  // namespace ostrivan
