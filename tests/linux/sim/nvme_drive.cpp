#include "tests/linux/sim/nvme_drive.h"

#include <algorithm>
#include <cstring>

namespace ostrivan::sim {
namespace {

constexpr int kSuccess = 0;
constexpr int kInvalidOpcode = 0x4001;
constexpr int kInvalidField = 0x4002;
constexpr int kInvalidNamespace = 0x400B;

int Answer(const nvme_admin_cmd& request, const Bytes& data) {
    std::ranges::copy(ZeroPadded(data, request.data_len), reinterpret_cast<uint8_t*>(request.addr));
    return kSuccess;
}

Bytes BlankPadded(std::string text, size_t size) {
    text.resize(size, ' ');
    return FromText(text);
}

}  // namespace

int NvmeDrive::Admin(nvme_admin_cmd& request) {
    const auto fault = faults.find(received.size());
    opcodes.push_back(request.opcode);
    received.push_back(request);
    if (fault != faults.end()) {
        return fault->second;
    }
    switch (request.opcode) {
        case 0x06: return Identify(request);
        case 0x80: return Format(request);
        case 0x82: return SecurityReceive(request);
        default: return kInvalidOpcode;
    }
}

int NvmeDrive::Identify(const nvme_admin_cmd& request) const {
    constexpr uint32_t kController = 0x01;
    constexpr uint32_t kActiveNamespaceList = 0x02;
    constexpr uint32_t kAllocatedNamespaceList = 0x10;
    if (request.data_len != 4096) {
        return kInvalidField;
    }
    if (request.cdw10 == kController && request.nsid == 0) {
        return Answer(request, IdentifyData());
    }
    if (request.cdw10 == kActiveNamespaceList) {
        return NamespaceList(request, activeNamespaces);
    }
    if (request.cdw10 == kAllocatedNamespaceList && managesNamespaces) {
        return NamespaceList(request, allocatedNamespaces);
    }
    return kInvalidField;
}

// The identifiers above the one in the command, as many as a page holds.
int NvmeDrive::NamespaceList(const nvme_admin_cmd& request, const std::vector<uint32_t>& namespaces) const {
    constexpr size_t kIdsPerList = 1024;
    if (request.nsid >= 0xFFFFFFFE) {
        return kInvalidField;
    }
    std::vector<uint32_t> listed;
    for (uint32_t nsid : namespaces) {
        if (nsid > request.nsid && listed.size() < kIdsPerList) {
            listed.push_back(nsid);
        }
    }
    for (uint32_t nsid = request.nsid + 1; listsWithoutEnd && listed.size() < kIdsPerList; ++nsid) {
        listed.push_back(nsid);
    }
    Bytes page;
    for (uint32_t nsid : listed) {
        page.insert(page.end(), {static_cast<uint8_t>(nsid), static_cast<uint8_t>(nsid >> 8),
                                 static_cast<uint8_t>(nsid >> 16), static_cast<uint8_t>(nsid >> 24)});
    }
    return Answer(request, page);
}

int NvmeDrive::SecurityReceive(const nvme_admin_cmd& request) const {
    if (request.cdw11 != request.data_len) {
        return kInvalidField;
    }
    switch (request.cdw10) {
        case 0x00000000:
            return Answer(request,
                          Bytes(7) + Bytes{static_cast<uint8_t>(securityProtocols.size())} + securityProtocols);
        case 0x01000100: return Answer(request, Bytes(48) + discoveryFeatures);
        default: return kInvalidField;
    }
}

int NvmeDrive::Format(const nvme_admin_cmd& request) {
    if (!formatSupported) {
        return kInvalidOpcode;
    }
    const bool broadcast = request.nsid == 0xFFFFFFFF;
    if (broadcast ? !acceptsBroadcastFormat : std::ranges::count(activeNamespaces, request.nsid) == 0) {
        return kInvalidNamespace;
    }
    const bool erasesUserData = (request.cdw10 >> 9 & 7) == 1;
    for (uint32_t nsid : activeNamespaces) {
        if (erasesUserData && (broadcast || erasesAllNamespaces || nsid == request.nsid)) {
            erasedNamespaces.insert(nsid);
        }
    }
    return kSuccess;
}

Bytes NvmeDrive::IdentifyData() const {
    Bytes page =
        ZeroPadded(Bytes(4) + BlankPadded(serial, 20) + BlankPadded(model, 40) + BlankPadded(firmware, 8), 4096);
    page[76] = static_cast<uint8_t>(0x01 | severalControllers << 1);
    page[78] = static_cast<uint8_t>(controllerId);
    page[79] = static_cast<uint8_t>(controllerId >> 8);
    std::ranges::copy(subsystemNqn, &page[768]);
    page[256] = static_cast<uint8_t>(0x05 | formatSupported << 1 | managesNamespaces << 3);
    std::memcpy(&page[516], &namespaceCount, sizeof namespaceCount);
    page[524] = static_cast<uint8_t>(0x04 | formatsAllNamespaces | erasesAllNamespaces << 1);
    return page;
}

}  // namespace ostrivan::sim
