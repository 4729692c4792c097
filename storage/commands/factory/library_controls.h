// The transport libraries' controls that one factory holds.
#pragma once

#include "common/owned.h"
#include "interfaces/storage/ata_library.h"
#include "interfaces/storage/nvme_library.h"

namespace ostrivan {

// Stands for the result of a control that the factory does not hold.
inline constexpr int kNoControl = 0;

// Those that the factory does not use stay null, and so do all until its Init.
struct LibraryControls {
    Owned<IAtaLibCtrl> ata;
    Owned<IScsiLibCtrl> scsi;
    Owned<INVMeLibCtrl> nvme;
    // Init's proof that the control makes parsers; each request parses the drive's detail with one of its own.
    Owned<INVMeDevIndexDetail> nvmeDetail;
};

}  // namespace ostrivan
