// The PSID-revert manager (Quellis.dll): returns a self-encrypting drive to its factory state with the identifier on
// its label. That erases all its data and removes every password.
//
// The manager belongs to its creator, who ends it with `Release`, and serves one thread at a time. Call
// `SetCommonObjs`, whose arguments stay borrowed, and `SetDiskIndex` before each check and each revert.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interfaces/abi.h"
#include "interfaces/result.h"

namespace ostrivan {

struct IKivDevIndexList;
struct IKivManager;

inline constexpr size_t kPsidLength = 32;

// Besides kSuccess and kFailure.
inline constexpr int kNotReverted = 0;
inline constexpr int kPsidRejected = 3;

struct IQuellis {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // Whether the drive has TCG or class-0 security switched on. Remembers which, and for which drive.
    virtual bool CheckPSIDRevertSupported() = 0;
    // Whether it is a locked portable drive. Those are reverted by the portable-drive manager.
    virtual bool CheckPSIDRevertSupportedForPSSD() = 0;
    // kSuccess once the drive reports its security off, kFailure when a step failed, kNotReverted when the security
    // is still on. Unless the latest check was of this very drive and said yes: kNotReverted, with nothing sent.
    virtual int PerformPSIDRevert() = 0;

    virtual void SetDiskIndex(uint8_t diskIndex) = 0;
    // Keeps the first kPsidLength characters in upper case; kPsidRejected unless they are letters and digits.
    virtual int SetPSID(const char* psid) = 0;
    virtual void SetCommonObjs(IKivDevIndexList* devIndexList, IKivManager* kivManager) = 0;

protected:
    ~IQuellis() = default;
};

inline constexpr wchar_t kPsidRevertLibrary[] = L"Quellis.dll";

// The library's one export: kSuccess, or 0 with `*out` untouched.
extern "C" int GetNewQuellis(IQuellis** out);

}  // namespace ostrivan
