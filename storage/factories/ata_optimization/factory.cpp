// KivA03: whether a SATA drive supports TRIM and whether it is locked.
#include "interfaces/storage/optimization_info.h"
#include "storage/commands/ata/ata_object.h"
#include "storage/commands/ata/identify_device.h"
#include "storage/commands/factory/table_factory.h"

namespace ostrivan {
namespace {

class KivDevInfo4PoATA final : public AtaObject<IKivDevInfo4PO> {
public:
    using CommandObjectOver::CommandObjectOver;

    int RetrieveInfo() override {
        return GuardAtaCommand(LOG_SITE, [&] {
            const ATAIdentifyInfo info = Identify();
            locked_ = info.securityLocked;
            trimSupported_ = info.trimSupported;
        });
    }
    int RetrieveLockInfo() override {
        return GuardAtaCommand(LOG_SITE, [&] { locked_ = Identify().securityLocked; });
    }
    bool IsTrimSupported() override { return trimSupported_; }
    bool IsLocked() override { return locked_; }
    int ExecuteIdentify() override {
        return GuardAtaCommand(LOG_SITE, [&] { Identify(); });
    }

private:
    ATAIdentifyInfo Identify() {
        ATAIdentifyInfo info;
        ATAIdentifyDevice(Xfer()).IdentifyDevice(info);
        return info;
    }

    bool trimSupported_ = false;
    bool locked_ = false;
};

constexpr FactoryRow kRows[] = {
    Serve<IKivDevInfo4PO, KivDevInfo4PoATA, IAtaXfer>(OfType<KivDevType::Ata>),
};

struct A03Fact : TableFactory {
    A03Fact() : TableFactory({.name = "A03Fact", .rows = kRows, .ata = {KivAL_CreateCtrl}}) {}
};

}  // namespace

extern "C" int CreateNewObject(IKivCObjFact** out) {
    return CreateFactory<A03Fact>(out, LOG_SITE);
}

}  // namespace ostrivan
