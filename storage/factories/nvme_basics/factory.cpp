// KivN00: finds the NVMe drives, and serves their information, SMART, firmware update and authentication.
#include "common/user_process.h"
#include "storage/commands/factory/table_factory.h"
#include "storage/factories/nvme_basics/device_info.h"
#include "storage/factories/nvme_basics/drive_authentication.h"
#include "storage/factories/nvme_basics/firmware_update.h"
#include "storage/factories/nvme_basics/smart_info.h"

namespace ostrivan {
namespace {

bool CreateDeviceInfo(const ObjectRequest& request) {
    if (request.NVMeKind() == NVMePassThrough::Unknown) {
        return request.DeliverOver<IKivDevInfo, KivDevInfoSCSI, ISNTXfer>();
    }
    return request.DeliverOver<IKivDevInfo, KivDevInfoSNT, ISNTXfer>(MPSystemImpWin32::IsWindows10());
}

bool CreateAuthentication(const ObjectRequest& request) {
    return request.NVMeKind() != NVMePassThrough::Unknown &&
           request.DeliverOver<IKivDevSSDAuth, KivDevSSDAuthNVMe, ISNTXfer>();
}

bool CreateSmartInfo(const ObjectRequest& request) {
    switch (request.NVMeKind()) {
        case NVMePassThrough::Native: return request.DeliverOver<IKivDevSMARTInfo, KivDevSmartNVMe, INVMeXfer>();
        case NVMePassThrough::Snt:
            return request.DeliverOver<IKivDevSMARTInfo, KivDevSmartSNT, ISNTXfer>(MPSystemImpWin32::IsWindows10());
        default: return request.WithoutTransfer();
    }
}

constexpr FactoryRow kRows[] = {
    {IKivDevInfo::kId, OfType<KivDevType::NVMe>, CreateDeviceInfo},
    {IKivDevSSDAuth::kId, OfType<KivDevType::NVMe>, CreateAuthentication},
    ServeByDriver<IKivDevFWUpdate, KivDevFWUpdateNVMe, KivDevFWUpdateInbox>(),
    {IKivDevSMARTInfo::kId, OfType<KivDevType::NVMe>, CreateSmartInfo},
};

class N00Fact : public TableFactory {
public:
    N00Fact()
        : TableFactory({.name = "N00Fact", .rows = kRows, .nvme = {KivNL_CreateCtrl}, .parsesNVMeDetail = true}) {}

private:
    bool _CreateScannerImp(IKivCScanner** out) override {
        return Controls().nvme && Controls().nvme->CreateScanner(out) == kSuccess && *out;
    }
};

}  // namespace

extern "C" int CreateNewObject(IKivCObjFact** out) {
    return CreateFactory<N00Fact>(out, LOG_SITE);
}

}  // namespace ostrivan
