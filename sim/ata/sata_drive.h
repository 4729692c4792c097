// One of the maker's SATA drives on the computer's own adapter (kind "sata").
#pragma once

#include "sim/ata/ata_drive.h"

namespace ostrivan::sim {

class SataDrive : public AtaDrive {
public:
    explicit SataDrive(Computer& computer, const DriveSetup& setup = {});
};

}  // namespace ostrivan::sim
