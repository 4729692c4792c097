// The fixture of the tests that go through KivNL.dll's export.
#pragma once

#include <windows.h>

#include <ntddscsi.h>
#include <winioctl.h>

#include "common/text.h"
#include "interfaces/storage/nvme_library.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/storage/core/listed_drive.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

class NVMeLibrary : public SimulatedTest {
protected:
    static constexpr sim::Opcode kMiniportRequest{sim::Protocol::kControl, IOCTL_SCSI_MINIPORT};
    static constexpr sim::Opcode kScsiRequest{sim::Protocol::kControl, IOCTL_SCSI_PASS_THROUGH_DIRECT};
    static constexpr sim::Opcode kPropertyRequest{sim::Protocol::kControl, IOCTL_STORAGE_QUERY_PROPERTY};

    NVMeLibrary() { KivNL_CreateCtrl(Out(nvme)); }

    sim::NvmeDrive& AddDrive(sim::NvmeDriver driver = sim::NvmeDriver::kInbox, std::optional<uint32_t> number = {}) {
        return computer.Add<sim::NvmeDrive>(sim::DriveSetup{.number = number}, driver);
    }

    // From now on the driver answers miniport requests with this return code.
    static void AnswerWithReturnCode(sim::Drive& drive, uint32_t code) {
        drive.OnControl(IOCTL_SCSI_MINIPORT, [code](sim::ControlRequest& request) {
            ByteWriter(request.output).Le32(20, code);
            return true;
        });
    }

    Owned<INVMeLibCtrl> nvme;
};

}  // namespace ostrivan::test
