// The SCSI commands that a driver or a bridge translates for an NVMe controller, beyond those of any SCSI drive.
#pragma once

#include "sim/nvme/controller.h"

namespace ostrivan::sim {

namespace snt {

inline constexpr Opcode kLogSense{Protocol::kScsi, 0x4D};
inline constexpr Opcode kRead16{Protocol::kScsi, 0x88};
inline constexpr Opcode kWrite16{Protocol::kScsi, 0x8A};
inline constexpr Opcode kSecurityIn{Protocol::kScsi, 0xA2};
inline constexpr Opcode kSecurityOut{Protocol::kScsi, 0xB5};

}  // namespace snt

class ScsiTranslation {
public:
    explicit ScsiTranslation(NvmeController& controller);

    // While this says so, reads and writes are denied.
    std::function<bool()> isLocked = [] { return false; };

private:
    void LogSense(ScsiCommand& command);
    void ReadOrWrite(ScsiCommand& command);
    void Security(ScsiCommand& command);

    NvmeController& controller_;
    Drive& drive_;
};

// Ends a translated command as its NVMe status demands.
void Conclude(ScsiCommand& command, NvmeStatus status);

}  // namespace ostrivan::sim
