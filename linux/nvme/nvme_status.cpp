// The texts of the NVMe completion statuses.
#include <span>

#include "linux/nvme/nvme_command.h"

namespace ostrivan {
namespace {

// A code has a meaning only together with its status code type, so the same number may stand in
// several tables: 0x80 is "LBA out of range" in the first, "Conflicting attributes" in the second
// and "Write fault" in the third.
struct StatusText {
    uint32_t code;
    const char* text;
};

// Rows are found by their code, not by their position, so the gap between 0x14 and 0x80 needs no
// filler.
constexpr StatusText kGeneric[] = {
    {0x00, "Success"},
    {0x01, "Invalid command op code"},
    {0x02, "Invalid field in command"},
    {0x03, "Command id conflict"},
    {0x04, "Data transfer error"},
    {0x05, "Commands aborted due to power loss notification"},
    {0x06, "Internal error"},
    {0x07, "Command abort requested"},
    {0x08, "Command aborted due to SQ deletion"},
    {0x09, "Command aborted due to failed fused command"},
    {0x0A, "Command aborted due to missing fused command"},
    {0x0B, "Invalid namespace or format"},
    {0x0C, "Command sequence error"},
    {0x0D, "Invalid SGL segment descriptor"},
    {0x0E, "Invalid number of SGL descriptors"},
    {0x0F, "Data SGL length invalid"},
    {0x10, "Metadata SGL length invalid"},
    {0x11, "SGL descriptor type invalid"},
    {0x12, "Invalid use of controller memory buffer"},
    {0x13, "PRP offset invalid"},
    {0x14, "Atomic write unit exceeded"},
    {0x80, "LBA out of range"},
    {0x81, "Capacity exceeded"},
    {0x82, "Namespace not ready"},
    {0x83, "Reservation conflict"},
    {0x84, "Format in progress"},
};

// There is no row for 0x04 or 0x17. A status with such a code still gets a text, but only its
// number.
constexpr StatusText kCommandSpecific[] = {
    {0x00, "Completion queue invalid"},
    {0x01, "Invalid queue identifier"},
    {0x02, "Invalid queue size"},
    {0x03, "Abort queue size"},
    {0x05, "Async event request limit exceeded"},
    {0x06, "Invalid firmware slot"},
    {0x07, "Invalid firmware image"},
    {0x08, "Invalid interrupt vector"},
    {0x09, "Invalid log page"},
    {0x0A, "Invalid format"},
    {0x0B, "Firmware activation requires conventional reset"},
    {0x0C, "Invalid queue deletion"},
    {0x0D, "Feature identifier not saveable"},
    {0x0E, "Feature not changeable"},
    {0x0F, "Feature not namespace specific"},
    {0x10, "Firmware activation requires NVM sub system reset"},
    {0x11, "Firmware activation requires reset"},
    {0x12, "Firmware activation requires maximum time violation"},
    {0x13, "Firmware activation prohibited"},
    {0x14, "Overlapping range"},
    {0x15, "Namespace insufficient capacity"},
    {0x16, "Namespace identifier unavailable"},
    {0x18, "Namespace already attached"},
    {0x19, "Namespace is private"},
    {0x1A, "Namespace not attached"},
    {0x1B, "Thin provisioning not supported"},
    {0x1C, "Controller list invalid"},
    {0x80, "Conflicting attributes"},
    {0x81, "Invalid protection information"},
    {0x82, "Attempted write to read only range"},
};

// This type has no row below 0x80, not even for zero.
constexpr StatusText kMediaErrors[] = {
    {0x80, "Write fault"},
    {0x81, "Unrecovered read error"},
    {0x82, "End to end guard check error"},
    {0x83, "End to end application tag check error"},
    {0x84, "End to end reference tag check error"},
    {0x85, "Compare failure"},
    {0x86, "Access denied"},
    {0x87, "Deallocated or unwritten logical block"},
};

// The standard leaves the codes of this type to the vendor, so these texts hold only for drives
// whose firmware uses them this way. Code 0x00 has a row of its own because the type is 7 even
// then.
constexpr StatusText kVendorSpecific[] = {
    {0x00, "Vu Success"},
    {0xC0, "Signature mismatch"},
    {0xC1, "VUC disabled"},
    {0xC2, "Invalid op type"},
    {0xC3, "Invalid field"},
    {0xC4, "Flash interface error"},
    {0xC5, "FTL open error"},
    {0xC6, "Invalid sub code"},
    {0xC7, "Invalid NDT"},
    {0xC8, "Unrecovered error"},
    {0xC9, "Buffer alloc fail"},
    {0xCA, "Flush fail for VU"},
    {0xCB, "FTL operation fail"},
    {0xCC, "System operation fail"},
    {0xCD, "Program fail"},
    {0xCE, "Erase fail"},
    {0xCF, "Read fail"},
    {0xD0, "Option rom read fail"},
    {0xD1, "All sector write fail"},
    {0xD2, "Invalid firmware meta signature"},
};

// The tables have static storage, so the returned view stays valid. An empty view means that the
// type has no table. The transport keeps three bits of the type, so after an exchange 3 to 6 are
// the values that end there.
std::span<const StatusText> TextsOfType(uint32_t statusCodeType) {
    switch (statusCodeType) {
        case 0: return kGeneric;
        case 1: return kCommandSpecific;
        case 2: return kMediaErrors;
        case 7: return kVendorSpecific;
        default: return {};
    }
}

}  // namespace

// Reads the two fields that the transport fills after an exchange. Both start at zero, so a
// command that was never sent also reads "Success".
std::string NVMeCommand::GetStatusStr() const {
    const std::span<const StatusText> texts = TextsOfType(statusCodeType);
    // No table is empty, so this is true only for a type without one. Type 3 with code 2 gives
    // "Invalid status type: 3, status: 2".
    if (texts.empty()) {
        return "Invalid status type: " + std::to_string(statusCodeType) + ", status: " + std::to_string(statusCode);
    }
    for (const StatusText& status : texts) {
        // The first match wins, so a second row with the same code would never be shown.
        if (status.code == statusCode) {
            return status.text;
        }
    }
    // The number is decimal while the tables are written in hexadecimal: type 1 with code 0x17
    // gives "Invalid status: 23".
    return "Invalid status: " + std::to_string(statusCode);
}

}  // namespace ostrivan
