// The three kinds of portable drive, as the sweeps set them up and look at them.
#pragma once

#include "sim/ata/sat_portable_drive.h"
#include "sim/portable/pci_portable_drive.h"
#include "sim/portable/tcg_portable_drive.h"
#include "tests/system/faults/scene.h"

namespace ostrivan::test::portable_drives {

using sim::Drive;
using Pci = sim::PciPortableDrive;
using Sat = sim::SatPortableDrive;
using Tcg = sim::TcgPortableDrive;

inline const std::vector kEveryBridge{&models::kPortableTcg, &models::kPortablePci, &models::kPortableHashed,
                                      &models::kPortablePlain};

struct State {
    std::string name;
    std::string password;  // empty for none
    bool locked;
    const Bytes& firmware;
    sim::portable::ShadowArea& shadow;
    const sim::portable::BridgeMaintenance* bridge;  // null without a USB bridge
};

State StateOf(Drive& drive);

// Each includes the one before: the name "Ann", the password "old", a power cycle.
void Name(Drive& drive);
void Protect(Drive& drive);
void Lock(Drive& drive);

using Call = std::function<int(IPSSD&, uint8_t disk)>;

inline auto Calling(const Call& call) {
    return [call](Scene& scene) { return call(*scene.portable, scene.disk) == kSuccess; };
}

}  // namespace ostrivan::test::portable_drives
