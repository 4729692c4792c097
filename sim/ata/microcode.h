// DOWNLOAD MICROCODE with offsets. Pieces must arrive in order; offset 0 begins anew.
#pragma once

#include "sim/ata/ata_command.h"

namespace ostrivan::sim {

class AtaDrive;

class AtaMicrocode {
public:
    explicit AtaMicrocode(AtaDrive& drive);

    Bytes image;  // as far as it has arrived

private:
    void Download(AtaCommand& command);

    AtaDrive& drive_;
};

}  // namespace ostrivan::sim
