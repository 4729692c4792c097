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
        case 0x06:
            return request.cdw10 == 1 && request.data_len == 4096 ? Answer(request, IdentifyData()) : kInvalidField;
        case 0x80: return Format(request);
        case 0x82: return SecurityReceive(request);
        default: return kInvalidOpcode;
    }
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
    if (request.nsid == 0 || request.nsid > namespaceCount) {
        return kInvalidNamespace;
    }
    const bool erasesUserData = (request.cdw10 >> 9 & 7) == 1;
    for (uint32_t nsid = 1; nsid <= namespaceCount; ++nsid) {
        if (erasesUserData && (formatsAllNamespaces || nsid == request.nsid)) {
            erasedNamespaces.insert(nsid);
        }
    }
    return kSuccess;
}

Bytes NvmeDrive::IdentifyData() const {
    Bytes page =
        ZeroPadded(Bytes(4) + BlankPadded(serial, 20) + BlankPadded(model, 40) + BlankPadded(firmware, 8), 4096);
    page[256] = formatSupported ? 0x07 : 0x05;
    std::memcpy(&page[516], &namespaceCount, sizeof namespaceCount);
    page[524] = formatsAllNamespaces ? 0x05 : 0x04;
    return page;
}

}  // namespace ostrivan::sim
