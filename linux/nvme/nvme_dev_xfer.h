// Carries one admin command at a time to an NVMe controller through the kernel's admin passthrough.
//
// The drive's status is stored in the command and judged by the caller. Only a failure to reach the drive throws, as
// XferException.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "linux/nvme/nvme_command.h"
#include "linux/system/device_handle.h"

namespace ostrivan {

class NVMeDevXfer {
public:
    explicit NVMeDevXfer(std::string path) : devicePath(std::move(path)) {}
    virtual ~NVMeDevXfer() = default;

    virtual void Open();
    virtual void Close() { handle.Reset(); }

    virtual void AdminNonData(NVMeCommand* cmd, uint32_t timeoutSeconds);
    // The size of the data is the transfer length.
    virtual void AdminDataIn(NVMeCommand* cmd, std::vector<uint8_t>& data, uint32_t timeoutSeconds);
    virtual void AdminDataOut(NVMeCommand* cmd, const std::vector<uint8_t>& data, uint32_t timeoutSeconds);

private:
    void SendAdminImp(NVMeCommand* cmd, std::vector<uint8_t>& data, bool isWrite, bool hasData,
                      uint32_t timeoutSeconds);

    std::string devicePath;
    DeviceHandle handle;
};

}  // namespace ostrivan
