// DOWNLOAD MICROCODE with offsets. Pieces must arrive in order; offset 0 begins anew.
#pragma once

#include <string>

#include "sim/ata/ata_command.h"

namespace ostrivan::sim {

class AtaDrive;

class AtaMicrocode {
public:
    explicit AtaMicrocode(AtaDrive& drive);

    Bytes image;  // as far as it has arrived

    // A real drive reads these from the image: when that many bytes have arrived, it reports the new revision.
    size_t completeSize = 0;
    std::string revisionAfterUpdate;

private:
    void Download(AtaCommand& command);

    AtaDrive& drive_;
};

}  // namespace ostrivan::sim
