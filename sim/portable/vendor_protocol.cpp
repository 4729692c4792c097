#include "sim/portable/vendor_protocol.h"

#include <algorithm>

namespace ostrivan::sim::portable {

void OnVendorProtocol(NvmeController& controller, uint8_t protocol,
                      std::function<bool(const SecurityCommand&)> handler) {
    controller.OnSecurity(protocol, [&drive = controller.drive, handler](const SecurityCommand& command) {
        std::ranges::fill(command.dataIn, 0);
        Command received{.opcode = VendorCommand(command.protocol, command.specific),
                         .data = command.dataOut.ToBytes(),
                         .transferLength = static_cast<uint32_t>(command.dataOut.size() + command.dataIn.size())};
        const bool accepted = drive.Receive(std::move(received), command.dataIn) && handler(command);
        return accepted ? nvme::kSuccess : nvme::kInvalidField;
    });
}

}  // namespace ostrivan::sim::portable
