// The transport libraries' controls that one factory holds.
#pragma once

#include "common/owned.h"
#include "interfaces/storage/ata_library.h"
#include "interfaces/storage/nvme_library.h"

namespace ostrivan {

// Those that the factory does not use stay null, and so do all until its Init.
struct LibraryControls {
    Owned<IAtaLibCtrl> ata;
    Owned<IScsiLibCtrl> scsi;
    Owned<INVMeLibCtrl> nvme;
    Owned<INVMeDevIndexDetail> nvmeDetail;
};

}  // namespace ostrivan
