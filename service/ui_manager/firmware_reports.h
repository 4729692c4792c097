#pragma once

#include <string>
#include <vector>

#include "interfaces/version/version_manager.h"
#include "service/ui_manager/service_status.h"

namespace ostrivan {

// Firmware updates whose outcome is still open: many drives run their new firmware only after a power cycle. The
// version manager keeps them in a file for the next start, but can delete that file only as a whole, so this class
// enters again those that a scan could not judge.
class FirmwareReports {
public:
    void Add(IVM& versions, const KnownDrive& drive, const std::string& targetVersion);
    // Has the server told of every update that can be judged now, and marks the drives of the others.
    void Settle(IVM& versions, std::vector<KnownDrive>& drives);

private:
    struct OpenUpdate {
        std::string serialNumber;
        std::string targetVersion;
        uint32_t powerCycles;
    };

    std::vector<OpenUpdate> open_;
};

}  // namespace ostrivan
