// The data-security manager (Obrick.dll): reads whether a drive uses ATA security ("class 0"), TCG locking or eDrive,
// and switches its eDrive support.
//
// The manager belongs to its creator, who ends it with `Release`, and serves one thread at a time. For each drive call
// `SetIsNVMe` and `SetCommonObjs`, whose arguments stay borrowed, then the checks, then `GetSecurityStatus`.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"

namespace ostrivan {

struct IKivDevIndexList;
struct IKivManager;

namespace data_security {

// In this interface success is 0.
enum Result : int { kDone = 0, kFailed = 1, kException = 4 };

enum Status : int32_t {
    kReadyToEnable = 0,  // eDrive only: supported and not in use
    kEnabled = 1,
    kDisabled = 2,     // for eDrive: its support is switched off
    kUnsupported = 3,  // class 0 and TCG only
    kNotRead = 5,
};

struct SecurityStatus {
    Status class0 = kNotRead;
    Status tcgLock = kNotRead;
    Status eDrive = kNotRead;
};

}  // namespace data_security

struct IObrick {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    virtual void SetCommonObjs(IKivManager* kivManager, IKivDevIndexList* devIndexList) = 0;
    // Also forgets the statuses.
    virtual void SetIsNVMe(bool isNvme) = 0;
    // Lies in the manager. A check that fails leaves its status as it was.
    virtual const data_security::SecurityStatus* GetSecurityStatus() = 0;

    virtual int CheckClass0Status(uint8_t diskIndex) = 0;
    virtual int CheckTCGLockStatus(uint8_t diskIndex) = 0;
    virtual int CheckEDriveStatus(uint8_t diskIndex) = 0;
    virtual int ExecuteEdriveOnOff(uint8_t diskIndex, bool on) = 0;

protected:
    ~IObrick() = default;
};

// The library's one export. Null when memory ran out.
extern "C" IObrick* CreateNew_Obrick();

}  // namespace ostrivan
