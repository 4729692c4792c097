// The controls of the ATA/SCSI transport library (KivAL.dll), which factory libraries import.
//
// The caller owns a control and whatever it creates, and ends each with Release; what it creates does not depend on
// it. Controls have no state, so any thread may use them.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"
#include "interfaces/storage/ata_transfer.h"
#include "interfaces/storage/scanner.h"
#include "interfaces/storage/scsi_transfer.h"

namespace ostrivan {

// How a drive is reached: "PT_TYPE" in the detail of its device index.
enum class AtaPassThrough : std::int32_t {
    None = 0,            // only plain SCSI commands
    Sat = 1,             // ATA commands inside SCSI ATA PASS-THROUGH(16)
    System = 2,          // the system's ATA pass-through
    PortableBridge = 3,  // SCSI commands to the portable drive's bridge
};

// CreateXfer of both controls answers kXferInvalidDetail for a drive that this library's scanner did not find, and
// kXferException after a standard exception. A new transport is closed.
struct IAtaLibCtrl {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    // The scanner of ATA, SCSI and USB drives.
    virtual int CreateScanner(IKivCScanner** out) = 0;
    // kXferUnsupported unless the drive is reached by Sat or System.
    virtual int CreateXfer(IAtaXfer** out, IKivCDevIndex* device) = 0;

protected:
    ~IAtaLibCtrl() = default;
};

struct IScsiLibCtrl {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    // Always kFailure: the ATA control's scanner finds these drives too.
    virtual int CreateScanner(IKivCScanner** out) = 0;
    // kFailure unless the drive is reached by Sat or PortableBridge.
    virtual int CreateXfer(IScsiXfer** out, IKivCDevIndex* device) = 0;

protected:
    ~IScsiLibCtrl() = default;
};

// kSuccess or kXferException.
extern "C" int KivAL_CreateCtrl(IAtaLibCtrl** out);
extern "C" int KivAL_CreateScsiCtrl(IScsiLibCtrl** out);

}  // namespace ostrivan
