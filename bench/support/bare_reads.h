// The yardstick of the surface scan: READ(16) pass-through requests made bare, with one handle and one buffer.
#pragma once

#include <windows.h>

#include <ntddscsi.h>

#include "bench/support/measure.h"
#include "platform/devices.h"
#include "sim/nvme/scsi_translation.h"

namespace ostrivan::bench {

inline constexpr uint32_t kBlockSize = 512;
inline constexpr uint32_t kBlocksPerRead = 256;

// Reads from block 0 on in full requests of 256 blocks (128 KiB), one after another. A count that
// is no multiple of 256 is rounded up: 1,000 blocks take four requests and read 1,024.
inline void ReadBare(const sim::Drive& drive, uint64_t blocks) {
    const platform::Device device(platform::PhysicalDrivePath(drive.number), platform::kReadWrite);
    Bytes buffer(kBlocksPerRead * kBlockSize);
    for (uint64_t lba = 0; lba < blocks; lba += kBlocksPerRead) {
        // Built anew for each request, because the driver writes its results back into the same
        // structure.
        SCSI_PASS_THROUGH_DIRECT request{.Length = sizeof request,
                                         .CdbLength = 16,
                                         .DataIn = SCSI_IOCTL_DATA_IN,
                                         .DataTransferLength = static_cast<ULONG>(buffer.size()),
                                         .TimeOutValue = 15,
                                         .DataBuffer = buffer.data()};
        ByteWriter(request.Cdb).U8(0, sim::snt::kRead16.code).Be64(2, lba).Be32(10, kBlocksPerRead);
        const bool sent =
            device.Control(IOCTL_SCSI_PASS_THROUGH_DIRECT, &request, sizeof request, &request, sizeof request);
        // Control tells whether the request got through, ScsiStatus whether the drive carried it
        // out.
        Require(sent && request.ScsiStatus == 0, "a bare read failed");
    }
}

}  // namespace ostrivan::bench
