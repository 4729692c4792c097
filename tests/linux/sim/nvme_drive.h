#pragma once

#include <map>
#include <set>

#include "tests/linux/sim/drive.h"

namespace ostrivan::sim {

// An NVMe controller behind the kernel's admin passthrough.
class NvmeDrive : public Drive {
public:
    int Admin(nvme_admin_cmd& request) override;

    // A drive with several controllers has one of these for each, all with the subsystem's name.
    std::string subsystemNqn;                      // SUBNQN
    uint16_t controllerId = 0;                     // CNTLID
    bool severalControllers = false;               // CMIC bit 1
    uint32_t namespaceCount = 1;                   // NN: the highest identifier allowed
    std::vector<uint32_t> activeNamespaces = {1};  // attached to this controller
    // With namespace management (OACS bit 3), the namespaces of the whole drive, attached or not.
    bool managesNamespaces = false;
    std::vector<uint32_t> allocatedNamespaces;
    // Answers every list of namespaces with a full page, of the identifiers that follow the one asked for.
    bool listsWithoutEnd = false;
    bool formatSupported = true;
    bool formatsAllNamespaces = false;  // FNA bit 0: one format changes the LBA format of all
    bool erasesAllNamespaces = false;   // FNA bit 1: one secure erase covers all
    bool acceptsBroadcastFormat = true;
    Bytes securityProtocols = {0x00};
    Bytes discoveryFeatures;
    std::set<uint32_t> erasedNamespaces;

    std::map<size_t, int> faults;  // ioctl results, by position among the commands, that take the place of the command
    std::vector<nvme_admin_cmd> received;

private:
    int SecurityReceive(const nvme_admin_cmd& request) const;
    int Identify(const nvme_admin_cmd& request) const;
    int NamespaceList(const nvme_admin_cmd& request, const std::vector<uint32_t>& namespaces) const;
    int Format(const nvme_admin_cmd& request);
    Bytes IdentifyData() const;
};

}  // namespace ostrivan::sim
