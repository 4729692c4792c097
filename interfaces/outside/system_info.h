// The system-information manager of the outside library Thallow.dll: describes the computer, and the ports and
// controllers that the drives hang on.
//
// The feature-module manager owns the one manager and lends it to the disk-information manager and the features. Any
// thread may call it. A query about a drive that the manager does not know leaves its out-parameters as they were.
//
// Its operations pass records that hold std::string, so the library must be built with this system's C++ runtime
// (MinGW's g++, libstdc++ linked dynamically); its stand-in is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "interfaces/abi.h"
#include "interfaces/outside/system_info_record.h"

namespace ostrivan {

// The mode of a SATA controller.
inline constexpr int32_t kSataModeUnknown = 0;
inline constexpr int32_t kSataModeAhci = 1;
inline constexpr int32_t kSataModeIde = 2;

// The PCIe link and the driver of an NVMe drive.
struct NvmeLinkInfo {
    double currentSpeed = 0;  // GT/s
    double currentWidth = 0;  // lanes
    double maxSpeed = 0;
    double maxWidth = 0;
    double currentBandwidth = 0;  // GB/s
    double maxBandwidth = 0;
    int32_t currentGeneration = 0;
    int32_t maxGeneration = 0;
    std::string controllerDescription;
    std::string driverVersion;
    std::string driverProvider;
    std::string driverDate;
    std::string hardwareId;
};

static_assert(offsetof(NvmeLinkInfo, currentGeneration) == 48 && offsetof(NvmeLinkInfo, controllerDescription) == 56);
static_assert(sizeof(NvmeLinkInfo) == sysinfo::ByWidth(216, 176));

// The storage controller or USB bridge in front of a drive. The ids are hexadecimal texts.
struct DriveControllerInfo {
    std::string driverName;
    std::string driverVersion;
    std::string vendorId;
    std::string deviceId;
    std::string revision;
};

static_assert(sizeof(DriveControllerInfo) == sysinfo::ByWidth(160, 120));

struct ISysInfoManager {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // A flag about the computer that we only pass on, as IDIComm::GetSystemInfoFlag.
    virtual bool GetSystemInfoFlag() = 0;
    // The port's speed is a SATA generation.
    virtual void GetSataPortInfo(int physicalDrive, int32_t* controllerMode, int32_t* portMaxLinkSpeed) = 0;
    virtual void GetNVMeInfo(const char* devicePath, NvmeLinkInfo* info) = 0;
    // The protocol is the device descriptor's bcdUSB (0x0320 is USB 3.2), the speed a USB_DEVICE_SPEED.
    virtual void GetUsbInfo(int physicalDrive, uint16_t* protocol, uint8_t* speed) = 0;
    virtual void GetControllerInfo(int physicalDrive, DriveControllerInfo* info) = 0;

    // Whether Windows sends TRIM to drives. SetOSTrim is true when the setting is now as asked.
    virtual bool IsOSTrimEnabled() = 0;
    virtual bool SetOSTrim(bool enable) = 0;

    // Never null. The record stays the manager's: copy it at once and read the copy.
    virtual const SysInfoRecord* GetSysInfo() = 0;

protected:
    ~ISysInfoManager() = default;
};

// The library's one export: kSuccess with a manager for the caller to release, or kFailure.
extern "C" int GetNewSIM(ISysInfoManager** out);

}  // namespace ostrivan
