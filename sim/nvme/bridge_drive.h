// The maker's portable drive: an NVMe controller behind a USB bridge, which translates the usual SCSI commands and has
// vendor commands for Identify, for its own version and for any admin command. It has no security of its own: add that
// through `controller.OnSecurity`, and further commands of the bridge through `OnScsi`.
//
// In a description it is of kind "nvme-bridge".
#pragma once

#include <array>
#include <optional>

#include "sim/nvme/controller.h"
#include "sim/nvme/firmware.h"
#include "sim/nvme/scsi_translation.h"
#include "sim/scsi/scsi_drive.h"

namespace ostrivan::sim {

namespace bridge {

inline constexpr Opcode kVersion{Protocol::kScsi, 0xE4};
inline constexpr Opcode kIdentify{Protocol::kScsi, 0xE6};
inline constexpr Opcode kOutbound{Protocol::kScsi, 0xEA};
inline constexpr Opcode kInbound{Protocol::kScsi, 0xEB};

}  // namespace bridge

class NvmeBridgeDrive : public ScsiDrive {
public:
    explicit NvmeBridgeDrive(Computer& computer, const DriveSetup& setup = {});

    std::array<uint8_t, 3> bridgeVersion{0x21, 0x0A, 0x05};
    NvmeController controller{*this};
    NvmeFirmware firmwareSlots{controller};
    ScsiTranslation translation{controller};

private:
    // An admin command travels in three phases, which must come in this order and agree on the direction.
    enum Phase : uint8_t { kCommandPhase = 0x80, kDataPhase = 0x81, kCompletionPhase = 0x82 };

    struct Pending {
        Bytes entry;
        uint8_t direction;
        std::optional<NvmeStatus> status;  // once the data phase has run the command
    };

    void ReportVersion(ScsiCommand& command);
    void Identify(ScsiCommand& command);
    void PassThrough(ScsiCommand& command);

    std::optional<Pending> pending_;
};

}  // namespace ostrivan::sim
