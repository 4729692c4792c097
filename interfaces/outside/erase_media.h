// The outside library Ulvane.dll: turns a USB drive into the bootable medium from which a drive is securely erased.
//
// The caller owns the object and uses it from one thread. Texts belong to the object and last until the next scan.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"

namespace ostrivan {

// Of MakeBootableUSB's failures, the one that the user interface tells from the others.
inline constexpr int kUsbDriveUnusable = 3;

struct IUlvane {
    using ProgressCallback = void (*)(uint8_t progress);

    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // It is called only while MakeBootableUSB runs, and on that thread.
    virtual void SetProgressCallback(ProgressCallback callback) = 0;

    // kSuccess when the list is ready.
    virtual int ScanUSBDevices() = 0;
    virtual uint8_t GetUSBCount() = 0;
    virtual const wchar_t* GetUSBDrive(unsigned index) = 0;
    virtual const wchar_t* GetUSBVolume(unsigned index) = 0;
    virtual int GetUSBPhysicalNumber(unsigned index) = 0;

    // kSuccess when the medium is written. It is for the library to refuse a drive that is not one of its list.
    virtual int MakeBootableUSB(const wchar_t* drive, bool uefi) = 0;

protected:
    ~IUlvane() = default;
};

extern "C" IUlvane* CreateNew_SecureErase();

}  // namespace ostrivan
