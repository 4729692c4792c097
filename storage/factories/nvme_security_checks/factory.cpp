// KivN04: which kinds of security an NVMe drive supports and has switched on.
#include "storage/commands/factory/table_factory.h"
#include "storage/factories/nvme_security_checks/security_checks.h"

namespace ostrivan {
namespace {

constexpr FactoryRow kRows[] = {
    Serve<IKivTcgCheck, KivTcgCheckSNT, ISNTXfer>(OfType<KivDevType::NVMe>),
    Serve<IKivClass0Check, KivDevClass0CheckSNT, ISNTXfer>(OfType<KivDevType::NVMe>),
    Serve<IKiveDriveCheck, KiveDriveCheckSNT, ISNTXfer>(OfType<KivDevType::NVMe>),
};

struct N04Fact : TableFactory {
    N04Fact()
        : TableFactory({.name = "N04Fact", .rows = kRows, .nvme = {KivNL_CreateCtrl}, .parsesNVMeDetail = true}) {}
};

}  // namespace

extern "C" int CreateNewObject(IKivCObjFact** out) {
    return CreateFactory<N04Fact>(out, LOG_SITE);
}

}  // namespace ostrivan
