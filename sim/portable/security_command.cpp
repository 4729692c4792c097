/*
 * Routes the two SCSI security commands of one protocol to a handler: the CDB is checked, the
 * command is recorded with the drive where the protocol calls for it, and then the handler
 * decides. A failure at any step ends in a refusal.
 */
#include "sim/portable/security_command.h"

#include <algorithm>

namespace ostrivan::sim::portable {
namespace {

constexpr uint8_t kSecurityProtocolIn = 0xA2;
constexpr uint8_t kSecurityProtocolOut = 0xB5;
constexpr size_t kCdbSize = 12;

// The length in bytes 6 to 9 must equal the buffer of the command's direction: 512 bytes need 00
// 00 02 00. A command that moves nothing is out of order.
bool IsInOrder(const ScsiCommand& command, bool toDrive) {
    const ByteView cdb = command.cdb;
    const size_t moved = toDrive ? command.dataOut.size() : command.dataIn.size();
    return cdb.size() == kCdbSize && cdb.Be16(4) == 0 && cdb.Be16(10) == 0 && moved != 0 && cdb.Be32(6) == moved;
}

bool Record(Drive& drive, uint8_t protocol, ScsiCommand& command) {
    // Lower protocol numbers are not recorded and go straight on to the handler.
    if (protocol < kFingerprintProtocol) return true;
    return drive.Receive({.opcode = VendorCommand(protocol, command.cdb.Be16(2)),
                          .block = command.cdb.ToBytes(),
                          .data = command.dataOut.ToBytes(),
                          .transferLength = command.cdb.Be32(6),
                          .timeoutSeconds = command.timeoutSeconds},
                         command.dataIn);
}

}  // namespace

void OnSecurityProtocol(Drive& drive, uint8_t protocol, std::function<bool(const SecurityCommand&)> handler) {
    for (const uint8_t opcode : {kSecurityProtocolIn, kSecurityProtocolOut}) {
        drive.OnScsi(opcode,
                     [&drive, protocol, handler, toDrive = opcode == kSecurityProtocolOut](ScsiCommand& command) {
                         // Not handled here, so that several protocols can share the two opcodes.
                         if (command.cdb.U8(1) != protocol) return false;
                         // Cleared before anything is written, so bytes that nobody fills read as
                         // zero.
                         std::ranges::fill(command.dataIn, 0);
                         if (!IsInOrder(command, toDrive)) {
                             command.Refuse(kInvalidFieldInCdb);
                         } else if (!Record(drive, protocol, command) ||
                                    !handler({command.cdb.Be16(2), toDrive, command.dataOut, command.dataIn})) {
                             command.Refuse(kInvalidFieldInParameters);
                         }
                         return true;
                     });
    }
}

}  // namespace ostrivan::sim::portable
