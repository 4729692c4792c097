// KivA01: which kinds of security a SATA drive supports and has switched on.
#include "storage/commands/factory/table_factory.h"
#include "storage/factories/ata_security/security_checks.h"

namespace ostrivan {
namespace {

constexpr FactoryRow kRows[] = {
    Serve<IKivDevIdentifyBuffer, KivDevIdentifyBufferAta, IAtaXfer>(OfType<KivDevType::Ata>),
    Serve<IKivClass0Check, KivDevClass0CheckATA, IAtaXfer>(OfType<KivDevType::Ata>),
    Serve<IKivTcgCheck, KivTcgCheckATA, IAtaXfer>(OfType<KivDevType::Ata>),
    Serve<IKiveDriveCheck, KiveDriveCheckATA, IAtaXfer>(OfType<KivDevType::Ata>),
};

struct A01Fact : TableFactory {
    A01Fact() : TableFactory({.name = "A01Fact", .rows = kRows, .ata = {KivAL_CreateCtrl}, .requiresInit = false}) {}
};

}  // namespace

extern "C" int CreateNewObject(IKivCObjFact** out) {
    return CreateFactory<A01Fact>(out, LOG_SITE);
}

}  // namespace ostrivan
