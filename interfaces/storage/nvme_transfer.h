// Carries NVMe commands to a drive that runs on our own NVMe driver. The caller builds the submission entry and judges
// the completion entry.
//
// The holder owns the transport and ends it with Release. One thread at a time may use it; clones are independent.
// Every command opens and closes the device itself.
#pragma once

#include <array>
#include <cstdint>

#include "interfaces/abi.h"
#include "interfaces/storage/transfer_result.h"

namespace ostrivan {

using NVMeSubmissionEntry = std::array<std::uint8_t, 64>;
using NVMeCompletionEntry = std::array<std::uint8_t, 16>;

// Results: kSuccess when the driver carried the command; kXferRejected when it answered with a return code;
// kXferFailed for everything else, missing data included. Time-outs are in seconds.
struct INVMeXfer {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    virtual INVMeXfer* Clone() = 0;

    virtual int AdminNonData(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command,
                             std::uint32_t timeout) = 0;
    virtual int AdminDataOut(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command,
                             const std::uint8_t* data, std::uint32_t length, std::uint32_t timeout) = 0;
    virtual int AdminDataIn(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, std::uint8_t* data,
                            std::uint32_t length, std::uint32_t timeout) = 0;

    // A command whose whole dword 0 is 1 (Write) or 2 (Read) travels as SCSI WRITE(16) or READ(16). Dword 12 then
    // counts blocks of 512 bytes from one, not from zero, and `completion` is not written.
    virtual int IONonData(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command,
                          std::uint32_t timeout) = 0;
    virtual int IODataOut(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, const std::uint8_t* data,
                          std::uint32_t length, std::uint32_t timeout) = 0;
    virtual int IODataIn(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, std::uint8_t* data,
                         std::uint32_t length, std::uint32_t timeout) = 0;

    // The system error or the driver's return code of the last failure; a success does not reset it.
    std::uint32_t lastError = 0;

protected:
    ~INVMeXfer() = default;
};

}  // namespace ostrivan
