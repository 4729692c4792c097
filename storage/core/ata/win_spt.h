// ATA commands inside SCSI ATA PASS-THROUGH(16), as the SCSI/ATA Translation standard (SAT) defines it. The drive's
// registers come back in the sense data.
#pragma once

#include "common/bytes.h"
#include "storage/core/ata/ata_transport.h"

namespace ostrivan {

class WinSPT final : public AtaTransport {
public:
    explicit WinSPT(std::string path) : AtaTransport("WinSPT", std::move(path)) {}

    IAtaXfer* Clone() override { return new WinSPT(GetPath()); }

private:
    struct Sense {
        bool descriptorFormat;
        uint8_t key;
        ByteView registers;  // the descriptors, or in fixed format the bytes from the information field on
    };

    int Execute(AtaTaskFileOut& out, const AtaCommand& command) override;

    // Both fail by throwing SPTException.
    void _SendCommand(AtaTaskFileOut& out, const AtaCommand& command);
    static Sense _ParseAndValidateSense(ByteView sense);
};

}  // namespace ostrivan
