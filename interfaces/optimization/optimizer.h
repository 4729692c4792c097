// The business library of performance optimization (Sendral.dll): the drive's part in it, and filling a volume's free
// space so that deleting the fill makes Windows trim it.
//
// The object belongs to its creator, who ends it with Release. It has no lock: a caller that shares it between threads
// keeps each SetDiskIndex and SetCommonObjs together with the drive operation that follows. The two volume operations
// use none of its state. Every bool result of an operation says whether it worked.
#pragma once

#include "interfaces/abi.h"
#include "interfaces/result.h"

namespace ostrivan {

struct IKivDevIndexList;
struct IKivManager;

struct ISendral {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // The drive is the one at that place of the list. Manager and list are borrowed.
    virtual void SetDiskIndex(int index) = 0;
    virtual void SetCommonObjs(IKivManager* manager, IKivDevIndexList* list) = 0;

    virtual bool RetrieveDiskInfo() = 0;
    // As the last successful RetrieveDiskInfo found them.
    virtual bool IsTrimSupported() = 0;
    virtual bool IsLocked() = 0;

    virtual bool DoDiskIdentify() = 0;
    virtual bool DoEnableLPM() = 0;
    virtual bool DoDisableLPM() = 0;
    virtual bool IsLPMEnabled(bool* enabled) = 0;

    // `volume` is a drive letter alone. The deletion is false also when there was no fill file.
    virtual bool DeleteTempfiles(const wchar_t* volume) = 0;
    // Leaves the fill file on the volume, whatever the result.
    virtual bool CreateFilesAndFlushInVolume(const wchar_t* volume) = 0;

protected:
    ~ISendral() = default;
};

// The library's one export: kSuccess, or 0 with `*out` untouched.
extern "C" int GetNewSendral(ISendral** out);

}  // namespace ostrivan
