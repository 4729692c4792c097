// NVMe admin commands, as the first 64 bytes of the kernel's nvme_admin_cmd, and the status of their last exchange.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ostrivan {

struct NVMeCommand {
    virtual ~NVMeCommand() = default;

    std::string GetStatusStr() const;

    std::array<uint32_t, 16> commandDwords{};
    uint32_t statusCodeType = 0;
    uint32_t statusCode = 0;

protected:
    static constexpr size_t kOpcodeDword = 0;
    static constexpr size_t kNamespaceDword = 1;
};

struct NVMeIdentifyCommand : NVMeCommand {
    // The value of CNS. The active namespaces are those attached to the controller; the allocated ones, those of the
    // whole drive.
    enum Structure : uint32_t { kController = 0x01, kActiveNamespaceList = 0x02, kAllocatedNamespaceList = 0x10 };

    // A list of namespaces starts after the namespace given.
    explicit NVMeIdentifyCommand(Structure structure = kController, uint32_t nsid = 0) {
        constexpr uint32_t kOpcode = 0x06;
        commandDwords[kOpcodeDword] = kOpcode;
        commandDwords[kNamespaceDword] = nsid;
        commandDwords[10] = structure;
    }
};

struct NVMeSecurityReceive : NVMeCommand {
    NVMeSecurityReceive(uint8_t protocol, uint16_t protocolSpecific, uint32_t allocationLength) {
        constexpr uint32_t kOpcode = 0x82;
        commandDwords[kOpcodeDword] = kOpcode;
        commandDwords[10] = uint32_t{protocol} << 24 | uint32_t{protocolSpecific} << 8;
        commandDwords[11] = allocationLength;
    }
};

// Format NVM with User Data Erase, to LBA format 0 and without protection information.
struct NVMeFormatCommand : NVMeCommand {
    static constexpr uint32_t kAllNamespaces = 0xFFFF'FFFF;

    explicit NVMeFormatCommand(uint32_t nsid) {
        constexpr uint32_t kOpcode = 0x80;
        constexpr uint32_t kProtectionInformationFirst = 1 << 8;
        constexpr uint32_t kUserDataErase = 1 << 9;
        commandDwords[kOpcodeDword] = kOpcode;
        commandDwords[kNamespaceDword] = nsid;
        commandDwords[10] = kUserDataErase | kProtectionInformationFirst;
    }
};

}  // namespace ostrivan
