// What every simulated drive has. The drives are a second opinion: they share no encoder or parser with the tool.
#pragma once

#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/linux/support/bytes.h"

namespace ostrivan::sim {

class Drive {
public:
    virtual ~Drive() = default;

    // The result of the ioctl. A node refuses the other bus's.
    virtual int Scsi(sg_io_hdr&) { return -1; }
    virtual int Admin(nvme_admin_cmd&) { return -1; }

    std::string model;
    std::string serial;
    std::string firmware = "FW1";
    int opensAllowed = 1000;
    int opens = 0;
    std::function<void()>
        beforeOpen;  // what happens to the drive before the next opening, with opens counting the earlier

    Bytes opcodes;  // of every command received
};

}  // namespace ostrivan::sim
