// KivN03: the low-power mode of NVMe drives, and what is checked before they are optimized.
#include "storage/commands/factory/table_factory.h"
#include "storage/factories/nvme_optimization/power_and_trim.h"

namespace ostrivan {
namespace {

constexpr FactoryRow kRows[] = {
    Serve<IKivDevInfo4PO, KivDevInfo4PoSNT, ISNTXfer>(OfType<KivDevType::NVMe>),
    Serve<IKivLowPowerMode, KivLowPowerModeSNT, ISNTXfer>(OfType<KivDevType::NVMe>),
};

struct N03Fact : TableFactory {
    N03Fact()
        : TableFactory({.name = "N03Fact",
                        .rows = kRows,
                        .nvme = {KivNL_CreateCtrl},
                        .parsesNVMeDetail = true,
                        .noTransfer = NoTransfer::LogAndFail}) {}
};

}  // namespace

extern "C" int CreateNewObject(IKivCObjFact** out) {
    constexpr const wchar_t* kLogTag = L"KivV03";  // this one line has a tag of its own
    return CreateFactory<N03Fact>(out, LOG_SITE);
}

}  // namespace ostrivan
