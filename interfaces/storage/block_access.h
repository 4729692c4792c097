// Reads and overwrites ranges of blocks on an NVMe drive, for the surface scan and the repair of what it finds.
//
// Command objects: the caller owns them and ends them with Release; one thread at a time may use each.
#pragma once

#include <cstdint>

#include "interfaces/storage/command_object.h"

namespace ostrivan {

// Reads and writes refuse a count above FFFFFFFFh, more than 7FFFFFFFh bytes, or blocks of size 0, with
// kCommandStdException and without sending anything.
struct IKivDevDMARead : ICommandObject {
    static constexpr const char* kId = "{7D95C23F-5DBF-4268-A879-E2FD9DFB96F0}";

    // Tells only whether the drive delivered the blocks; the data is dropped. For a single block, kCommandDriveError
    // means that the drive could not read it, and kFailure that it never tried: the request did not reach it or was
    // aborted, or the drive is locked, not ready or has no such block. For any other count both are kCommandDriveError.
    virtual int ExecDMARead(std::uint64_t lba, std::uint64_t count, std::uint64_t blockSize) = 0;

    // Fills the three values below, which are 0, 512 and 4096 until then. The argument is ignored.
    virtual int ExecIdentifyDisk(int unused) = 0;
    virtual std::uint64_t GetTotalSectors() const = 0;
    virtual std::uint64_t GetSectorSize() const = 0;
    // In bytes; 0 when the drive names no limit.
    virtual std::uint32_t GetMaxTransferSize() const = 0;

    virtual bool IsDMASupported() const = 0;

protected:
    ~IKivDevDMARead() = default;
};

struct IKivDevDMAWrite : ICommandObject {
    static constexpr const char* kId = "{7096B447-F03C-4B4E-8452-1ADEC07A0536}";

    // Overwrites the blocks with zeros.
    virtual int ExecDMAWrite(std::uint64_t lba, std::uint64_t count, std::uint64_t blockSize) = 0;

protected:
    ~IKivDevDMAWrite() = default;
};

}  // namespace ostrivan
