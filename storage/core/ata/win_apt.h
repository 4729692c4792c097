// ATA commands through the system's ATA pass-through request.
#pragma once

#include "storage/core/ata/ata_transport.h"

namespace ostrivan {

class WinAPT final : public AtaTransport {
public:
    explicit WinAPT(std::string path) : AtaTransport("WinAPT", std::move(path)) {}

    IAtaXfer* Clone() override { return new WinAPT(GetPath()); }

private:
    int Execute(AtaTaskFileOut& out, const AtaCommand& command) override;
};

}  // namespace ostrivan
