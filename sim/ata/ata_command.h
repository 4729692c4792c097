// An ATA command as a drive sees it, and the two roads on which it arrives.
#pragma once

#include <functional>
#include <span>

#include "sim/scsi_command.h"

namespace ostrivan::sim {

namespace ata {
inline constexpr size_t kBlockSize = 512;

inline constexpr Opcode kTrustedReceive{Protocol::kAta, 0x5C};
inline constexpr Opcode kTrustedSend{Protocol::kAta, 0x5E};
inline constexpr Opcode kVendorMode{Protocol::kAta, 0x83};
inline constexpr Opcode kVendorRegister{Protocol::kAta, 0x88};
inline constexpr Opcode kVendorShadowImage{Protocol::kAta, 0x8E};
inline constexpr Opcode kDownloadMicrocode{Protocol::kAta, 0x92};
inline constexpr Opcode kSmart{Protocol::kAta, 0xB0};
inline constexpr Opcode kStandbyImmediate{Protocol::kAta, 0xE0};
inline constexpr Opcode kReadBuffer{Protocol::kAta, 0xE4};
inline constexpr Opcode kIdentifyDevice{Protocol::kAta, 0xEC};

inline constexpr Opcode kPassThrough16{Protocol::kScsi, 0x85};
}  // namespace ata

// The registers that the host wrote. The upper halves are 0 in a 28-bit command.
struct TaskFile {
    // From the record of a kAta command, whose block is `ToBlock`: features, count, LBA low, mid and high, device and
    // command, and for a 48-bit command then the five upper halves in the same order.
    static TaskFile Of(const Command& received);
    Bytes ToBlock() const;

    // LBA mid and high as one number, which is how many commands use them.
    uint16_t MidHigh() const { return static_cast<uint16_t>((lbaHigh & 0xFF) << 8 | (lbaMid & 0xFF)); }

    uint16_t features = 0;
    uint16_t count = 0;
    uint16_t lbaLow = 0;
    uint16_t lbaMid = 0;
    uint16_t lbaHigh = 0;
    uint8_t device = 0;
    uint8_t command = 0;
    bool extended = false;
};

struct AtaCommand : TaskFile {
    static constexpr uint8_t kGoodStatus = 0x50;
    static constexpr uint8_t kErrorStatus = 0x51;
    static constexpr uint8_t kAborted = 0x04;

    // Whether the host set up exactly this many blocks, in this direction and none in the other.
    bool Reads(size_t blocks) const { return dataIn.size() == blocks * ata::kBlockSize && dataOut.empty(); }
    bool Writes(size_t blocks) const { return dataOut.size() == blocks * ata::kBlockSize && dataIn.empty(); }
    bool MovesNoData() const { return Reads(0); }

    // Delivers `data`, or aborts unless the count register and the host's buffer both ask for just that much.
    void Answer(ByteView data);
    void Abort();
    void AbortUnless(bool accepted);

    ByteView dataOut;
    std::span<uint8_t> dataIn;
    uint32_t timeoutSeconds = 0;

    // The other registers go back as they stand in the task file.
    uint8_t status = kGoodStatus;
    uint8_t error = 0;
};

using AtaExecutor = std::function<void(AtaCommand&)>;

// How a SCSI/ATA translator hands the registers back.
enum class SatSense {
    kDescriptor,
    kFixed,
    kNone,  // status GOOD without sense data, although the host asked for the registers
};

// Both check the request as the driver or the translator does, let `execute` carry out its command, and write the
// registers back.
void ServeAtaPassThrough(ControlRequest& request, const AtaExecutor& execute);
void ServeSatPassThrough(ScsiCommand& scsi, SatSense format, const AtaExecutor& execute);

}  // namespace ostrivan::sim
