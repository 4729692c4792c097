// Firmware Image Download and Firmware Commit through our own driver. The image always goes to slot 1 and runs after
// the next reset.
#pragma once

#include "storage/commands/nvme/native_command.h"

namespace ostrivan {

class NVMeFwDownload : NVMeCommandBase {
public:
    using NVMeCommandBase::NVMeCommandBase;

    // The piece's size and its offset in the image are multiples of 4.
    void DownloadFWImg(ByteView piece, std::uint32_t offset);
};

// Our drives before NVMe 1.3 confirm a commit by asking for a conventional reset; any other status is a failure, even
// "success".
class NVMeFwActivate : NVMeCommandBase {
public:
    using NVMeCommandBase::NVMeCommandBase;

    void ActivateFW();
};

// From NVMe 1.3 on they confirm it with "success" alone.
class NVMeFwActivateTessaro : NVMeCommandBase {
public:
    using NVMeCommandBase::NVMeCommandBase;

    void ActivateFW();
};

}  // namespace ostrivan
