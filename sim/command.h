// What a simulated device received, and the faults that a test can make it answer with.
#pragma once

#include <windows.h>

#include <climits>
#include <optional>

#include "common/bytes.h"

namespace ostrivan::sim {

// One request can be several commands, one for each layer that it passes: an IDENTIFY over SAT is a kControl, a kScsi
// and a kAta command.
enum class Protocol {
    kControl,  // a DeviceIoControl; the code is the control code
    kRead,     // a plain read of the device; code 0
    kFlush,    // code 0
    kScsi,
    kAta,
    kNvmeAdmin,
    kNvmeIo,
    kVendor,  // a command of the maker's that travels inside another
    kTcg,
};

struct Opcode {
    Protocol protocol;
    uint32_t code = 0;

    bool operator==(const Opcode&) const = default;
};

struct Command {
    Opcode opcode;
    Bytes block;                  // the request structure, CDB, task file or submission entry
    Bytes data;                   // what the host sent with it
    uint32_t transferLength = 0;  // in either direction; for kControl the size of the output buffer
    uint32_t timeoutSeconds = 0;
};

enum class Effect {
    kFail,        // Windows fails the request with `error`; the device does nothing
    kReject,      // the device refuses in its own protocol, with a check condition, an abort or an error status
    kLoseAnswer,  // the device does it, but Windows fails the request with `error`
    kVanish,      // the device is unplugged before it does anything
    kGarbage,     // the device does it, and its data arrive as bytes made from `seed`
};

inline constexpr int kForever = INT_MAX;

// `drive.Inject({.on = ata::kDownloadMicrocode, .nth = 2})` fails the second such command from now on.
struct Fault {
    Effect effect = Effect::kFail;
    std::optional<Opcode> on;  // by default any request, counted once however many layers it has
    int nth = 1;
    int times = 1;
    DWORD error = ERROR_IO_DEVICE;
    uint32_t seed = 1;
    uint32_t spoilsOneIn =
        1;  // kGarbage: above 1, most bytes stay true, so the answer gets past a parser's first checks
};

}  // namespace ostrivan::sim
