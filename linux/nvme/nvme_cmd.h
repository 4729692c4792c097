// The admin commands that the scan and the erase need. Each opens the node for itself and throws XferException or
// CmdException.
#pragma once

#include <memory>
#include <optional>

#include "linux/nvme/nvme_command.h"
#include "linux/nvme/nvme_dev_xfer.h"
#include "linux/nvme/security_protocol.h"
#include "linux/records.h"

namespace ostrivan {

class NVMeCmd_Identify {
public:
    explicit NVMeCmd_Identify(std::unique_ptr<NVMeDevXfer> transport) : xfer(std::move(transport)) {}
    virtual ~NVMeCmd_Identify() = default;

    void GetIdentifyController();
    void ParseIdentifyControllerData(DevInfo& info) const;

    // The namespaces attached to this controller, and those of the whole drive: in increasing order, none above the
    // count that the controller reports, and at most kMaxListedNamespaces. A refusal and a list that breaks these
    // rules throw CmdException.
    std::vector<uint32_t> GetActiveNamespaceList(uint32_t namespaceCount);
    std::vector<uint32_t> GetAllocatedNamespaceList(uint32_t namespaceCount);

    // Keeps the padding and ends before the first byte that is no character.
    std::string GetString(uint32_t offset, uint32_t length) const;
    uint32_t GetNamespaceCount() const;

    // Far more than any drive has, and little memory: a longer list comes from a drive that keeps answering full pages.
    static constexpr size_t kMaxListedNamespaces = 64 * 1024;

private:
    static constexpr uint32_t kIdentifySize = 4096;

    std::vector<uint32_t> GetNamespaceList(NVMeIdentifyCommand::Structure list, uint32_t namespaceCount,
                                           const char* operation, const std::string& kind);

    std::unique_ptr<NVMeDevXfer> xfer;
    std::vector<uint8_t> identifyData = std::vector<uint8_t>(kIdentifySize);
};

class NVMeCmd_Format {
public:
    explicit NVMeCmd_Format(std::unique_ptr<NVMeDevXfer> transport) : xfer(std::move(transport)) {}
    virtual ~NVMeCmd_Format() = default;

    // Returns when the namespace has been erased.
    void FormatNVM(uint32_t nsid);
    // One format for every namespace, on a drive whose secure erase covers them all: for the broadcast identifier, or,
    // where the drive refuses that, for the namespace given, if any.
    void FormatAllNVM(std::optional<uint32_t> nsid);

private:
    NVMeFormatCommand Send(uint32_t nsid);
    static void ThrowIfFailed(const NVMeFormatCommand& command);

    std::unique_ptr<NVMeDevXfer> xfer;
};

class NVMeCmd_eDriveCheck {
public:
    explicit NVMeCmd_eDriveCheck(std::unique_ptr<NVMeDevXfer> transport) : xfer(std::move(transport)) {}
    virtual ~NVMeCmd_eDriveCheck() = default;

    // Whether an operating system's hardware encryption has locked the drive.
    bool GetEDriveStatus();

private:
    SCSISecurityProtocol::ProtocolList _GetSecProtInfoSupportedList();
    bool _GetEDriveLockStatus();

    std::unique_ptr<NVMeDevXfer> xfer;
};

}  // namespace ostrivan
