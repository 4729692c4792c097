// The logic of the caching feature, in the outside library Brenvik.dll. The feature serves one drive at a time.
//
// An object is made for one command, initialised, used by one thread and ended with Release.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"
#include "interfaces/result.h"

namespace ostrivan {

struct IBrenvik {
    // What GetResponseCode says that GetErrorCode is about.
    static constexpr uint8_t kResponseError = 1;
    static constexpr uint8_t kResponseSwitchedOff = 3;
    static constexpr uint8_t kResponseStatus = 4;

    // GetErrorCode, which despite its name also tells good news.
    static constexpr uint32_t kCodeOn = 1;
    static constexpr uint32_t kCodeOff = 2;
    static constexpr uint32_t kCodeOffToo = 3;
    static constexpr uint32_t kCodeSwitchedOn = 4;
    static constexpr uint32_t kCodeSwitchedOff = 5;

    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    virtual void Initialize() = 0;

    virtual int32_t GetServiceState() = 0;  // kSuccess: the service runs
    virtual int32_t GetEnableState() = 0;   // kSuccess: caching is on

    // kSuccess when caching is now on. The capacity is in GiB with two decimals; the last argument is always 2.
    virtual int32_t EnableOnDrive(const char* model, const char* serial, const char* capacity, int32_t physicalDrive,
                                  int32_t kind) = 0;
    // kSuccess when "REML.enc", which EnableOnDrive needs, was created.
    virtual int32_t PrepareEnable() = 0;
    // The two codes tell how it went.
    virtual void Disable() = 0;

    // Of the last operation.
    virtual uint8_t GetResponseCode() = 0;
    virtual uint32_t GetErrorCode() = 0;
    // Why the service is not running.
    virtual uint8_t GetStateCode() = 0;

    // Of the drive that is cached. The texts belong to the object.
    virtual const wchar_t* GetDriveModel() = 0;
    virtual const wchar_t* GetDriveSerial() = 0;

protected:
    ~IBrenvik() = default;
};

extern "C" IBrenvik* CreateNew_Brenvik();

}  // namespace ostrivan
