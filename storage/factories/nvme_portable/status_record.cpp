#include "storage/factories/nvme_portable/status_record.h"

#include "interfaces/storage/portable_ssd.h"
#include "storage/commands/portable/bridge_blocks.h"

namespace ostrivan {

PortableStatusRecord PortableStatusRecord::Parse(ByteView rows) {
    return {
        .structVersion = rows.Read<std::array<uint8_t, 2>>(kStructVersionRow),
        .setupState = rows.U8(kSetupStateRow),
        .imageValid = rows.U8(kImageValidRow) == 1,
        .imageVersion = portable::ImageVersionOf(rows.Sub(kImageVersionRow, portable::kImageVersionSize)),
        .tcgVersion = rows.Read<std::array<uint8_t, 4>>(kTcgVersionRow),
        .masterUserName = rows.Text(kNameRow, kNameSize),
    };
}

Bytes PortableStatusRecord::NameField(const std::string& name) {
    Bytes field(kNameSize);
    ByteWriter(field).Text(0, kNameSize, name);
    return field;
}

uint8_t PortableStatusRecord::Mode(bool mbrEnabled, bool mbrDone) const {
    if (mbrEnabled) return mbrDone ? portable::kModeUnlocked : portable::kModeLocked;
    switch (setupState) {
        case kNotInitialised: return portable::kModeUninitialised;
        case kInitialised: return portable::kModeNothingSet;
        default: return portable::kModeNoPassword;
    }
}

}  // namespace ostrivan
