// The control of the NVMe transport library (KivNL.dll), which factory libraries import.
//
// The caller owns the control and whatever it creates, and ends each with Release; what it creates does not depend on
// it. The control has no state, so any thread may use it; a detail parser serves one thread at a time.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"
#include "interfaces/storage/nvme_transfer.h"
#include "interfaces/storage/scanner.h"
#include "interfaces/storage/snt_transfer.h"

namespace ostrivan {

// How a drive is reached: "PT" in the detail of its device index.
enum class NVMePassThrough : std::int32_t {
    Unknown = 0,
    Native = 1,  // our own driver: INVMeXfer
    Snt = 2,     // the inbox driver or a RAID driver: ISNTXfer
};

// Reads the detail of an NVMe device index. Its texts stay valid until the next Parse or Release.
struct INVMeDevIndexDetail {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    // False, with the previous content kept, unless `detail` is a valid NVMe detail.
    virtual bool Parse(const char* detail) = 0;
    // 1 for the inbox driver, 2 for our own, 0 for any other.
    virtual int GetDriver() const = 0;
    virtual NVMePassThrough GetPassThroughType() const = 0;
    // Null when empty.
    virtual const char* GetCtrlPath() const = 0;
    virtual std::uint32_t GetNSCount() const = 0;
    // The \\.\PhysicalDriveN of a namespace; null when `index` is not below GetNSCount.
    virtual const char* GetNSPath(std::uint32_t index) const = 0;

protected:
    ~INVMeDevIndexDetail() = default;
};

// Every creation answers kSuccess, or kXferException after a standard exception.
struct INVMeLibCtrl {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    virtual int CreateScanner(IKivCScanner** out) = 0;
    virtual int CreateDetailParser(INVMeDevIndexDetail** out) = 0;
    // kXferInvalidDetail unless the device has an NVMe detail. Which transport suits its driver is the caller's choice.
    virtual int CreateXfer(INVMeXfer** out, IKivCDevIndex* device) = 0;
    virtual int CreateSNTXfer(ISNTXfer** out, IKivCDevIndex* device) = 0;

protected:
    ~INVMeLibCtrl() = default;
};

// kSuccess or kXferFailed.
extern "C" int KivNL_CreateCtrl(INVMeLibCtrl** out);

}  // namespace ostrivan
