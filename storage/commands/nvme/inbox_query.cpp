#include "storage/commands/nvme/inbox_query.h"

#include <algorithm>

namespace ostrivan {

NVMeIdentifyInfo NVMeInboxQueryProperty::GetIdentifyController() {
    NVMeIdentifyInfo info;
    info.ParseIdentifyController(Query(LOG_SITE, NVMeQuery::IdentifyController, nvme::kPageSize));
    return info;
}

NVMeNamespaceInfo NVMeInboxQueryProperty::GetIdentifyNamespace() {
    return NVMeNamespaceInfo::Parse(
        Query(LOG_SITE, NVMeQuery::IdentifyNamespace, nvme::kPageSize, nvme::kFirstNamespace));
}

SmartHealthFieldTable NVMeInboxQueryProperty::GetSmartHealthInfo(bool withTemperatures) {
    return FillSmartHealthFieldTable(MakeSmartHealthFieldTable(withTemperatures),
                                     Query(LOG_SITE, NVMeQuery::HealthLog, nvme::kHealthLogSize));
}

NVMeGetFeatureData::__Feature_Identifier_0Dh_Host_Memory_Buffer NVMeInboxQueryProperty::GetFeatureHMB() {
    // The buffer's size, address and entry count; all zero while the host has lent no memory.
    constexpr std::size_t kAttributesSize = 16;
    const Bytes answer = Query(LOG_SITE, NVMeQuery::HostMemoryBuffer, nvme::kPageSize);
    const ByteView attributes = ByteView(answer).Sub(0, kAttributesSize);
    return {.enabled = std::ranges::any_of(attributes, [](std::uint8_t byte) { return byte != 0; })};
}

Bytes NVMeInboxQueryProperty::Query(const LogSite& site, NVMeQuery type, std::uint32_t size, std::uint32_t subValue) {
    Bytes data(size);
    const int result = Xfer().ExecuteStorageQueryProperty(type, data.data(), size, subValue);
    RequireTransfer(site, result, L"QueryProperty failed, err: ");
    return data;
}

}  // namespace ostrivan
