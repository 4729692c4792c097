#include "linux/nvme/nvme_dev_xfer.h"

#include <cstddef>
#include <cstring>

#include "linux/exceptions.h"

namespace ostrivan {

void NVMeDevXfer::Open() {
    if (!OpenDeviceNode(handle, devicePath)) {
        throw XferException(XferException::eOpenFailed, nullptr);
    }
}

void NVMeDevXfer::AdminNonData(NVMeCommand* cmd, uint32_t timeoutSeconds) {
    std::vector<uint8_t> none;
    SendAdminImp(cmd, none, /*isWrite=*/false, /*hasData=*/false, timeoutSeconds);
}

void NVMeDevXfer::AdminDataIn(NVMeCommand* cmd, std::vector<uint8_t>& data, uint32_t timeoutSeconds) {
    SendAdminImp(cmd, data, /*isWrite=*/false, /*hasData=*/true, timeoutSeconds);
}

void NVMeDevXfer::AdminDataOut(NVMeCommand* cmd, const std::vector<uint8_t>& data, uint32_t timeoutSeconds) {
    std::vector<uint8_t> scratch = data;
    SendAdminImp(cmd, scratch, /*isWrite=*/true, /*hasData=*/true, timeoutSeconds);
}

// The driver takes the direction from the opcode.
void NVMeDevXfer::SendAdminImp(NVMeCommand* cmd, std::vector<uint8_t>& data, bool /*isWrite*/, bool hasData,
                               uint32_t timeoutSeconds) {
    static_assert(sizeof cmd->commandDwords == offsetof(nvme_admin_cmd, timeout_ms));
    nvme_admin_cmd request{};
    std::memcpy(&request, cmd->commandDwords.data(), sizeof cmd->commandDwords);
    request.timeout_ms = TimeoutMilliseconds(timeoutSeconds);
    if (hasData) {
        request.addr = reinterpret_cast<uintptr_t>(data.data());  // unsigned, so a high 32-bit address stays intact
        request.data_len = static_cast<uint32_t>(data.size());
    }

    const int status = kernel::NvmeAdminIoctl(handle.Get(), request);
    if (status < 0) {
        LogAndThrow<XferException>(__func__, XferException::eOpenFailed, "ioctl failed.");
    }
    // The bits above these (retry delay, More, Do Not Retry) are advice on retrying, which the tool never does.
    cmd->statusCodeType = static_cast<uint32_t>(status) >> 8 & 0x7;
    cmd->statusCode = static_cast<uint32_t>(status) & 0xFF;
}

}  // namespace ostrivan
