#pragma once

#include <map>
#include <optional>

#include "tests/linux/sim/drive.h"

namespace ostrivan::sim {

// A SATA drive with the security feature set, behind the kernel's SCSI/ATA translation.
class SataDrive : public Drive {
public:
    struct Command {
        Bytes cdb;
        Bytes dataOut;
        uint32_t timeoutMs;
    };

    struct Reply {
        int ioctlResult = 0;
        uint16_t hostStatus = 0;
        uint16_t driverStatus = 0x08;
        uint8_t scsiStatus = 0x02;
        int resid = 0;
        Bytes sense;
    };

    static Reply Sense(bool fixedFormat, uint8_t key, uint8_t status, uint8_t error);

    int Scsi(sg_io_hdr& request) override;

    uint16_t eraseTimeWord = 1;
    // The World Wide Name, in words 108 to 111 where word 87 says so. Word 87 is valid where its bits 15:14 are 01b.
    std::optional<uint64_t> worldWideName;
    uint16_t word87ValidityBits = 0x4000;
    bool securitySupported = true;
    bool locked = false;
    bool frozen = false;
    bool fixedSense = false;
    // As an AHCI controller may: a PIO data-in ends with DRQ still set, so a check condition that was asked for reports
    // an abort, although the data arrived.
    bool endsDataInWithDrq = false;
    Bytes masterPassword = Bytes(32);
    Bytes userPassword;  // security is enabled while there is one
    bool hasData = true;

    std::map<uint8_t, Reply> faults;  // answers, by opcode, that take the place of the command
    std::vector<Command> received;

private:
    Reply Run(const Command& command, sg_io_hdr& request);
    Reply Succeed(const Command& command) const;
    bool RunSecurityCommand(uint8_t opcode, const Bytes& block);
    Bytes IdentifyData() const;
};

}  // namespace ostrivan::sim
