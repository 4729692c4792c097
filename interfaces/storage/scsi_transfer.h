// Carries SCSI commands, unchanged, to a drive behind SCSI/ATA translation or behind the portable drive's bridge.
//
// The holder owns the transport and ends it with Release. One thread at a time may use it; clones are independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/abi.h"
#include "interfaces/storage/transfer_result.h"

namespace ostrivan {

struct IScsiXfer {
    static constexpr std::size_t kSenseSize = 32;

    virtual void* DeletingDestructor(unsigned flags) = 0;
    // A new, closed transport of the same kind to the same drive.
    virtual IScsiXfer* Clone() = 0;
    virtual void Release() = 0;
    virtual std::string GetPath() const = 0;
    // The kSenseSize sense bytes of the last exchange that the system accepted; valid while the transport lives.
    virtual const std::uint8_t* GetSense() const = 0;
    // kSuccess or kXferOpenFailed. Every command opens and closes the drive itself, so callers need neither.
    virtual int Open() = 0;
    virtual int Close() = 0;

    // kSuccess for status GOOD. Behind SCSI/ATA translation the failures are kXferOpenFailed, kXferRejected and
    // kXferScsiStatus; behind the portable drive's bridge all three are kFailure. A CDB of more than 16 bytes is
    // kFailure, a standard exception kXferException. The vector's size is the transfer length; time-outs are in
    // seconds.
    virtual int NonData(const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint32_t timeout) = 0;
    virtual int DataIn(const std::uint8_t* cdb, std::uint32_t cdbLength, std::vector<std::uint8_t>& data,
                       std::uint32_t timeout) = 0;
    virtual int DataOut(const std::uint8_t* cdb, std::uint32_t cdbLength, const std::vector<std::uint8_t>& data,
                        std::uint32_t timeout) = 0;

    // Always 0: these transports report system errors only in the log.
    std::uint32_t lastError = 0;

protected:
    ~IScsiXfer() = default;
};

}  // namespace ostrivan
