#include "storage/factories/nvme_block_access/block_access.h"

#include "storage/commands/nvme/snt_read_write.h"
#include "storage/commands/nvme/tunnel_exchange.h"

namespace ostrivan {
namespace {

// 0 when the drive names no limit, or one beyond 32 bits.
uint32_t MaxTransferSize(uint8_t mdts) {
    constexpr uint8_t kLargestMdts = 19;
    return mdts == 0 || mdts > kLargestMdts ? 0 : nvme::kPageSize << mdts;
}

}  // namespace

int KivDevReadSNT::ExecDMARead(uint64_t lba, uint64_t count, uint64_t blockSize) {
    return GuardNVMeCommand(LOG_SITE, [&] {
        SNTReadWrite command(Xfer());
        try {
            command.ReadExecute(lba, count, blockSize, scratch_);
            return kSuccess;
        } catch (const NVMeCmdException& failure) {
            LogNVMeException(LOG_SITE, failure);
            // A single block that fails is taken for bad and later overwritten, so it must have been the medium that
            // failed it. A longer read that the driver refuses just makes the scan ask for less.
            if (count != 1) return kCommandDriveError;
            const bool onTheMedium = failure.code == NVMeCmdException::kDeviceStatus && command.FailedOnTheMedium();
            return onTheMedium ? kCommandDriveError : kFailure;
        }
    });
}

int KivDevReadSNT::ExecIdentifyDisk(int /*unused*/) {
    return GuardNVMeCommand(LOG_SITE, [&] {
        ReceiveVendorInfoThroughTunnel(Xfer(), DrivePath());
        maxTransferSize_ =
            MaxTransferSize(Require(IdentifyControllerThroughTunnel(LOG_SITE, Xfer(), DrivePath())).mdts);

        const NVMeNamespaceInfo space = Require(IdentifyNamespaceThroughTunnel(LOG_SITE, Xfer(), DrivePath()));
        totalSectors_ = space.capacity;
        sectorSize_ = space.BlockSize();
    });
}

int KivDevWriteSNT::ExecDMAWrite(uint64_t lba, uint64_t count, uint64_t blockSize) {
    return GuardNVMeCommand(LOG_SITE, [&] { SNTReadWrite(Xfer()).WriteExecute(lba, count, blockSize); });
}

}  // namespace ostrivan
