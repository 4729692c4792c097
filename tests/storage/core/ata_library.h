// The fixture of the tests that go through KivAL.dll's exports.
#pragma once

#include <windows.h>

#include <ntddscsi.h>
#include <winioctl.h>

#include "common/text.h"
#include "interfaces/storage/ata_library.h"
#include "sim/ata/sata_drive.h"
#include "tests/storage/core/listed_drive.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

inline constexpr sim::Opcode kAtaRequest{sim::Protocol::kControl, IOCTL_ATA_PASS_THROUGH_DIRECT};
inline constexpr sim::Opcode kScsiRequest{sim::Protocol::kControl, IOCTL_SCSI_PASS_THROUGH_DIRECT};

class AtaLibrary : public SimulatedTest {
protected:
    AtaLibrary() {
        KivAL_CreateCtrl(Out(ata));
        KivAL_CreateScsiCtrl(Out(scsi));
    }

    static std::string PathOf(const sim::Drive& drive) { return WideToAnsi(drive.InterfacePath()); }

    static ListedDrive Listed(const sim::Drive& drive, int type, int passThrough) {
        const std::string detail =
            Format(R"({"DEV_TYPE":"SATA","PHY_NOS":"\\\\.\\PhysicalDrive%u","PT_TYPE":%d,"VER":1})"
                   "\n",
                   drive.number, passThrough);
        return {type, PathOf(drive).c_str(), detail.c_str(), static_cast<int>(drive.number)};
    }

    template <class Transfer, class Control>
    static Owned<Transfer> TransportTo(const sim::Drive& drive, Control& control, int passThrough) {
        ListedDrive index = Listed(drive, 1, passThrough);
        Owned<Transfer> transfer;
        EXPECT_EQ(control.CreateXfer(Out(transfer), &index), 1);
        return transfer;
    }

    Owned<IAtaLibCtrl> ata;
    Owned<IScsiLibCtrl> scsi;
};

}  // namespace ostrivan::test
