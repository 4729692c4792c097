// KivA07: the portable drive that sits behind a USB-to-SATA bridge.
#include "storage/commands/factory/table_factory.h"
#include "storage/factories/ata_portable/portable_with_sat.h"

namespace ostrivan {
namespace {

bool ReachedBySat(const IKivCDevIndex& device) {
    return ReadPassThroughType(device) == AtaPassThrough::Sat;
}

bool CreatePortable(const ObjectRequest& request) {
    if (request.Device().GetType() != KivDevType::Usb) return false;

    const auto passThrough = ReadPassThroughType(request.Device());
    if (!passThrough) LOG_AT(request.Site(), kLogError, L"Unexpected error");
    return passThrough == AtaPassThrough::Sat &&
           request.DeliverOver<IKiv_PortableSSD, Kiv_PortableWithSAT, IAtaXfer, IScsiXfer>();
}

constexpr FactoryRow kRows[] = {{IKiv_PortableSSD::kId, ReachedBySat, CreatePortable}};

class A07Fact : public TableFactory {
public:
    A07Fact()
        : TableFactory({.name = "A07Fact",
                        .rows = kRows,
                        .ata = {KivAL_CreateCtrl, L"Failed to create ATA Lib Control"},
                        .scsi = {KivAL_CreateScsiCtrl},
                        .clearsOut = true}) {}
};

}  // namespace

extern "C" int CreateNewObject(IKivCObjFact** out) {
    return CreateFactory<A07Fact>(out, LOG_SITE, {.before = L"std::exception: "});
}

}  // namespace ostrivan
