#include "storage/commands/nvme/bridge_pass_through.h"

#include "common/bytes.h"
#include "common/product_data.h"

namespace ostrivan {
namespace {

constexpr std::uint8_t kOutboundOpcode = 0xEA;
constexpr std::uint8_t kInboundOpcode = 0xEB;  // also for a phase that moves nothing

}  // namespace

std::array<std::uint8_t, 16> MakeBridgePhaseCdb(BridgePhase phase, BridgeDirection direction, std::uint32_t length) {
    const bool outbound =
        phase == BridgePhase::Command || (phase == BridgePhase::Data && direction == BridgeDirection::ToDrive);
    std::array<std::uint8_t, 16> cdb{};
    ByteWriter(cdb)
        .U8(0, outbound ? kOutboundOpcode : kInboundOpcode)
        .U8(1, product::kBridgeSignature)
        .U8(2, static_cast<std::uint8_t>(phase))
        .U8(4, static_cast<std::uint8_t>(direction))
        .Be32(10, length);
    return cdb;
}

}  // namespace ostrivan
