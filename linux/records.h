// The records that the parts of the tool pass to each other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrivan {

// Another controller of an NVMe drive, as the scan found it: the controller is its id, wherever its node is now.
struct OtherController {
    std::string devicePath;
    uint16_t controllerId = 0;
};

// One drive, as its identify data describes it. Only the model name has lost its padding blanks.
struct DevInfo {
    virtual ~DevInfo() = default;

    std::string devicePath;
    std::string serialNumber;
    std::string modelName;
    std::string firmwareRevision;

    // SATA only.
    bool securitySupported = false;
    bool securityLocked = false;
    bool securityFrozen = false;
    uint32_t eraseTimeSeconds = 0;
    // Words 108 to 111, where word 87 says that they hold one: the name that the ATA command set gives each disk.
    std::optional<uint64_t> worldWideName;

    // NVMe only. A drive is an NVM subsystem, which may have several controllers, each with a node of its own.
    std::string subsystemNqn;          // SUBNQN, up to its first zero byte; empty on a drive older than the field
    uint16_t controllerId = 0;         // CNTLID, unique among the controllers of one subsystem
    bool multipleControllers = false;  // CMIC bit 1: the subsystem may have more than one controller
    // The drive's other controllers, as the scan found them.
    std::vector<OtherController> otherControllers;
    uint32_t namespaceCount = 0;
    bool formatSupported = false;
    bool managesNamespaces = false;         // the drive may have namespaces that no controller has attached
    bool formatAllNamespaces = false;       // a format changes the LBA format of every namespace
    bool secureEraseAllNamespaces = false;  // a format with User Data Erase erases every namespace

    bool isAta = true;
};

// One entry of the model list, named after its elements. Only MOD is compared with a drive.
struct SSDInfo {
    std::string SN;
    std::string MOD;
    std::string CURFW;
    std::string PWR;
    std::string RBUF;
};

// One row of the disk table.
struct DevSimpleInfo {
    std::string modelName;
    std::string serialNumber;
    std::string firmwareRevision;
};

// Identify data pads its texts with blanks.
inline std::string WithoutTrailingBlanks(const std::string& text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A text of blanks only, or none, as a field that a drive leaves unset holds.
inline bool IsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

inline bool IsPrintable(uint8_t character) {
    return character >= ' ' && character <= '~';
}

}  // namespace ostrivan
