// A SCSI command as a drive sees it, taken out of an IOCTL_SCSI_PASS_THROUGH_DIRECT request.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "sim/device.h"

namespace ostrivan::sim {

struct Sense {
    uint8_t key;
    uint8_t code;
    uint8_t qualifier = 0;
};

// SPC-4, annex D.
inline constexpr Sense kInvalidOpcode{0x05, 0x20};
inline constexpr Sense kLbaOutOfRange{0x05, 0x21};
inline constexpr Sense kInvalidFieldInCdb{0x05, 0x24};
inline constexpr Sense kInvalidFieldInParameters{0x05, 0x26};
inline constexpr Sense kCommandSequenceError{0x05, 0x2C};
inline constexpr Sense kUnrecoveredReadError{0x03, 0x11};
inline constexpr Sense kWriteError{0x03, 0x0C};
inline constexpr Sense kAccessDenied{0x07, 0x20, 0x02};
inline constexpr Sense kAbortedCommand{0x0B, 0x00};

struct ScsiCommand {
    static constexpr uint8_t kGood = 0x00;
    static constexpr uint8_t kCheckCondition = 0x02;

    std::wstring path;  // as the handle was opened, in lower case
    ByteView cdb;
    ByteView dataOut;           // from the host; empty unless the request says "out"
    std::span<uint8_t> dataIn;  // to the host; empty unless the request says "in"
    uint32_t timeoutSeconds = 0;

    uint8_t status = kGood;
    Bytes sense;  // cut to the host's sense buffer; also delivered with kGood

    // As much of the data as the host has room for.
    void Answer(ByteView data);
    // CHECK CONDITION with sense data in fixed format (70h), or in descriptor format (72h) with the given descriptors.
    void Refuse(Sense why);
    void RefuseWithDescriptors(Sense why, ByteView descriptors = {});
};

// Checks the request as the port driver does, lets `execute` carry out its command, and writes the answer back.
void ServeScsiPassThrough(ControlRequest& request, const std::function<void(ScsiCommand&)>& execute);

}  // namespace ostrivan::sim
