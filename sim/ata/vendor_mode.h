// The maker's vendor mode of an ATA drive, and the 32-bit registers that can be reached only in it.
#pragma once

#include <map>

#include "sim/ata/ata_command.h"

namespace ostrivan::sim {

class AtaDrive;

class AtaVendorMode {
public:
    explicit AtaVendorMode(AtaDrive& drive);

    bool enabled = false;
    std::map<uint32_t, uint32_t> registers;

private:
    void ChangeMode(AtaCommand& command);
    void AccessRegister(AtaCommand& command);

    int stepsDone_ = 0;  // of the three that enable the mode
};

}  // namespace ostrivan::sim
