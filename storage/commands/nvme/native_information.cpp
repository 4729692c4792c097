#include "storage/commands/nvme/native_information.h"

namespace ostrivan {
namespace {

constexpr NVMeCmdData kIdentifyController{.opcode = nvme::kIdentify, .cdw10 = nvme::kCnsController};
constexpr NVMeCmdData kIdentifyNamespace{
    .opcode = nvme::kIdentify, .namespaceId = nvme::kFirstNamespace, .cdw10 = nvme::kCnsNamespace};

}  // namespace

NVMeIdentifyInfo NVMeIdentifyDevice::IdentifyController() {
    Bytes data(nvme::kPageSize);
    RequireSuccess(LOG_SITE, ReceiveData(LOG_SITE, kIdentifyController, data));
    NVMeIdentifyInfo info;
    info.ParseIdentifyController(data);
    return info;
}

NVMeNamespaceInfo NVMeIdentifyDevice::IdentifyNamespace() {
    Bytes data(nvme::kPageSize);
    RequireSuccess(LOG_SITE, ReceiveData(LOG_SITE, kIdentifyNamespace, data));
    return NVMeNamespaceInfo::Parse(data);
}

void NVMeIdentifyDeviceBuffer::_DoIdentifyController(Bytes& buffer) {
    if (buffer.size() != nvme::kPageSize) {
        LOG_ERROR(L"Identify Device buffer is not " << nvme::kPageSize << L" but " << buffer.size());
        throw NVMeCmdException(NVMeCmdException::kNotCarriedOut);
    }
    RequireSuccess(LOG_SITE, ReceiveData(LOG_SITE, kIdentifyController, buffer));
}

SmartHealthFieldTable NVMeGetLogPage::GetSmartAndHealthInfo(bool withTemperatures) {
    const auto command = NVMeCmdData::GetLogPage(nvme::LogPage::Health, nvme::kHealthLogSize);
    Bytes page(nvme::kPageSize);
    RequireSuccess(LOG_SITE, ReceiveData(LOG_SITE, command, page));
    return FillSmartHealthFieldTable(MakeSmartHealthFieldTable(withTemperatures), page);
}

NVMeSelfTestLog NVMeGetLogPage::GetDeviceSelfTestInfo() {
    const FailureWording wording{.before = L"Failed to send command GetLogPage - Self-Test for NVMe",
                                 .withResult = false};
    const auto command = NVMeCmdData::GetLogPage(nvme::LogPage::SelfTest, nvme::kPageSize);
    Bytes page(nvme::kPageSize);
    RequireSelfTestSuccess(LOG_SITE, ReceiveData(LOG_SITE, command, page, wording));
    return NVMeSelfTestLog(page);
}

}  // namespace ostrivan
