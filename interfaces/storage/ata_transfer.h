// Carries ATA commands to one drive. It only moves registers and data: the caller judges the returned status.
//
// The holder owns the transport and ends it with Release. One thread at a time may use it; clones are independent.
#pragma once

#include <cstdint>
#include <string>

#include "interfaces/abi.h"
#include "interfaces/storage/transfer_result.h"

namespace ostrivan {

enum class AtaAddressing : std::uint8_t { Lba28 = 1, Lba48 = 2 };

// The "previous" registers are the upper halves that a 48-bit command adds.
struct AtaTaskFileIn {
    AtaAddressing mode = AtaAddressing::Lba28;
    std::uint8_t features = 0;
    std::uint8_t sectorCount = 0;
    std::uint8_t lbaLow = 0;
    std::uint8_t lbaMid = 0;
    std::uint8_t lbaHigh = 0;
    std::uint8_t featuresPrevious = 0;
    std::uint8_t sectorCountPrevious = 0;
    std::uint8_t lbaLowPrevious = 0;
    std::uint8_t lbaMidPrevious = 0;
    std::uint8_t lbaHighPrevious = 0;
    std::uint8_t device = 0;
    std::uint8_t command = 0;
};
static_assert(sizeof(AtaTaskFileIn) == 13);

// A register that the transport does not get back keeps the caller's value.
struct AtaTaskFileOut {
    std::uint8_t sectorCount = 0;
    std::uint8_t lbaLow = 0;
    std::uint8_t lbaMid = 0;
    std::uint8_t lbaHigh = 0;
    std::uint8_t sectorCountPrevious = 0;
    std::uint8_t lbaLowPrevious = 0;
    std::uint8_t lbaMidPrevious = 0;
    std::uint8_t lbaHighPrevious = 0;
    std::uint8_t error = 0;
    std::uint8_t device = 0;
    std::uint8_t status = 0;
};
static_assert(sizeof(AtaTaskFileOut) == 11);

struct IAtaXfer {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    // kSuccess or kXferOpenFailed. Commands need an open transport.
    virtual int Open() = 0;
    virtual int Close() = 0;
    // A new, closed transport of the same kind to the same drive.
    virtual IAtaXfer* Clone() = 0;

    // kSuccess when `out` holds the drive's registers, even if they report an error. Otherwise kXferRejected from the
    // system's ATA pass-through and kXferFailed from SCSI/ATA translation. The buffer goes to the system as it is, so
    // it must satisfy the adapter's alignment. Time-outs are in seconds; 0 stands for 65535.
    virtual int Non_Data(AtaTaskFileOut& out, const AtaTaskFileIn& in, std::uint32_t timeout) = 0;
    virtual int PIO_DataOut(AtaTaskFileOut& out, const AtaTaskFileIn& in, const std::uint8_t* data,
                            std::uint32_t length, std::uint32_t timeout) = 0;
    virtual int PIO_DataIn(AtaTaskFileOut& out, const AtaTaskFileIn& in, std::uint8_t* data, std::uint32_t length,
                           std::uint32_t timeout) = 0;
    virtual int DMA_DataOut(AtaTaskFileOut& out, const AtaTaskFileIn& in, const std::uint8_t* data,
                            std::uint32_t length, std::uint32_t timeout) = 0;
    virtual int DMA_DataIn(AtaTaskFileOut& out, const AtaTaskFileIn& in, std::uint8_t* data, std::uint32_t length,
                           std::uint32_t timeout) = 0;

    virtual std::string GetPath() const = 0;

    // The system error of the last open or request that failed.
    std::uint32_t lastError = 0;

protected:
    ~IAtaXfer() = default;
};

}  // namespace ostrivan
