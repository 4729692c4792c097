// How the shadow area of a SatPortableDrive is reached: in the hashed dialect through log pages, with a fresh
// authentication for every piece; in the plain one through a vendor ATA command.
#pragma once

#include "sim/ata/ata_command.h"
#include "sim/portable/shadow_area.h"

namespace ostrivan::sim {

class SatPortableDrive;

class SatShadowArea : public portable::ShadowArea {
public:
    explicit SatShadowArea(SatPortableDrive& drive);

private:
    // Each is false when the bridge refuses.
    bool WriteAuthenticated(ByteView data);
    bool TakePlainInformation(ByteView block);
    bool TakePlainData(ByteView data);

    uint32_t challengesServed_ = 0;
    Bytes challenge_;         // good for one piece
    uint64_t plainSize_ = 0;  // announced for the update that is under way
};

}  // namespace ostrivan::sim
