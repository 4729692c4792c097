// The surface scan's reads and the repair's writes, as SCSI commands on every driver. These objects take no lock.
#pragma once

#include "common/bytes.h"
#include "interfaces/storage/block_access.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"

namespace ostrivan {

class KivDevReadSNT final : public CommandObjectOver<IKivDevDMARead, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int ExecDMARead(uint64_t lba, uint64_t count, uint64_t blockSize) override;
    int ExecIdentifyDisk(int unused) override;
    uint64_t GetTotalSectors() const override { return totalSectors_; }
    uint64_t GetSectorSize() const override { return sectorSize_; }
    uint32_t GetMaxTransferSize() const override { return maxTransferSize_; }
    bool IsDMASupported() const override { return true; }

private:
    uint64_t sectorSize_ = 512;
    uint64_t totalSectors_ = 0;
    uint32_t maxTransferSize_ = 4096;
    // Kept from read to read: fresh memory for each would cost about as much as the read itself.
    Bytes scratch_;
};

class KivDevWriteSNT final : public CommandObjectOver<IKivDevDMAWrite, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int ExecDMAWrite(uint64_t lba, uint64_t count, uint64_t blockSize) override;
};

}  // namespace ostrivan
