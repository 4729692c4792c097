// KivN06: the self-test and the PSID revert of NVMe drives.
#include "storage/commands/factory/table_factory.h"
#include "storage/factories/nvme_self_test_and_revert/psid_revert.h"
#include "storage/factories/nvme_self_test_and_revert/security_status.h"
#include "storage/factories/nvme_self_test_and_revert/self_test_native.h"
#include "storage/factories/nvme_self_test_and_revert/self_test_tunnel.h"

namespace ostrivan {
namespace {

// Our own driver translates SCSI commands too, so one class serves both.
bool CreateSecurityStatus(const ObjectRequest& request) {
    if (request.NVMeKind() == NVMePassThrough::Unknown) return request.WithoutTransfer();
    return request.DeliverOver<IKivGetSecurityStatus, KivGetSecurityStatusSNT, ISNTXfer>();
}

constexpr FactoryRow kRows[] = {
    {IKivGetSecurityStatus::kId, OfType<KivDevType::NVMe>, CreateSecurityStatus},
    ServeByDriver<IKivClass0PSIDRevert, KivClass0PSIDRevertNVMe, KivClass0PSIDRevertSNT>(),
    ServeByDriver<IKivTcgPSIDRevertSend, KivTcgPSIDRevertSendNVMe, KivTcgPSIDRevertSendSNT>(),
    ServeByDriver<IKivTcgPSIDRevertReceive, KivTcgPSIDRevertReceiveNVMe, KivTcgPSIDRevertReceiveSNT>(),
    ServeByDriver<IKivDevSmartSelfTest, KivNVMeDevSelfTest, KivDevSelfTestSNT>(),
};

struct N06Fact : TableFactory {
    N06Fact()
        : TableFactory({.name = "N06Fact",
                        .rows = kRows,
                        .nvme = {KivNL_CreateCtrl},
                        .parsesNVMeDetail = true,
                        .noTransfer = NoTransfer::LogAndFail}) {}
};

}  // namespace

extern "C" int CreateNewObject(IKivCObjFact** out) {
    return CreateFactory<N06Fact>(out, LOG_SITE);
}

}  // namespace ostrivan
