#include "storage/core/ata/win_spt.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "common/log.h"
#include "storage/commands/scsi/pass_through.h"
#include "storage/commands/scsi/sense.h"

namespace ostrivan {
namespace {

struct SPTException {
    enum Code {
        kRequestRefused = 3,
        kBadStatus = 4,
        kAborted = 5,
        kUnknownSenseFormat = 6,
        kNoRegisters = 7,
        kIllegalRequest = 8,
    };

    Code code;
    const char* message = "";
    int runtimeError = errno;
};

// Byte 1 of the CDB.
enum class SatProtocol : uint8_t { NonData = 3, PioIn = 4, PioOut = 5, Dma = 6 };
constexpr uint8_t kExtend = 0x01;

// Byte 2 of the CDB.
constexpr uint8_t kReturnRegisters = 0x20;      // CK_COND
constexpr uint8_t kFromDevice = 0x08;           // T_DIR
constexpr uint8_t kLengthInBlocks = 0x04;       // BYT_BLOK
constexpr uint8_t kLengthInSectorCount = 0x02;  // T_LENGTH

using Direction = ScsiPassThrough::Direction;

Direction DirectionOf(const AtaCommand& command) {
    if (!command.data) return Direction::None;
    return command.direction == AtaCommand::Direction::Out ? Direction::Out : Direction::In;
}

SatProtocol ProtocolOf(const AtaCommand& command) {
    if (DirectionOf(command) == Direction::None) return SatProtocol::NonData;
    if (command.dma) return SatProtocol::Dma;
    return DirectionOf(command) == Direction::Out ? SatProtocol::PioOut : SatProtocol::PioIn;
}

uint8_t TransferFlagsOf(const AtaCommand& command) {
    uint8_t flags = kReturnRegisters;
    if (DirectionOf(command) != Direction::None) flags |= kLengthInBlocks | kLengthInSectorCount;
    if (DirectionOf(command) == Direction::In) flags |= kFromDevice;
    return flags;
}

std::array<uint8_t, 16> BuildSatCdb(const AtaCommand& command) {
    constexpr uint8_t kAtaPassThrough16 = 0x85;
    const AtaTaskFileIn& in = command.registers;
    const AtaTaskFileIn upper = command.IsLba48() ? in : AtaTaskFileIn{};
    const int protocol = static_cast<int>(ProtocolOf(command)) << 1 | (command.IsLba48() ? kExtend : 0);
    // clang-format off
    return {
        kAtaPassThrough16, static_cast<uint8_t>(protocol), TransferFlagsOf(command),
        upper.featuresPrevious,    in.features,
        upper.sectorCountPrevious, in.sectorCount,
        upper.lbaLowPrevious,      in.lbaLow,
        upper.lbaMidPrevious,      in.lbaMid,
        upper.lbaHighPrevious,     in.lbaHigh,
        in.device, in.command,
    };
    // clang-format on
}

bool StartsWithStatusDescriptor(ByteView descriptors) {
    constexpr uint8_t kAtaStatusReturn = 0x09;
    constexpr uint8_t kAdditionalLength = 0x0C;
    return descriptors.size() >= 2 + kAdditionalLength && descriptors.U8(0) == kAtaStatusReturn &&
           descriptors.U8(1) == kAdditionalLength;
}

AtaTaskFileOut ReadStatusDescriptor(ByteView descriptor) {
    const auto upper = [&](size_t offset) { return descriptor.Bit(2, 0) ? descriptor.U8(offset) : uint8_t{0}; };
    return {
        .sectorCount = descriptor.U8(5),
        .lbaLow = descriptor.U8(7),
        .lbaMid = descriptor.U8(9),
        .lbaHigh = descriptor.U8(11),
        .sectorCountPrevious = upper(4),
        .lbaLowPrevious = upper(6),
        .lbaMidPrevious = upper(8),
        .lbaHighPrevious = upper(10),
        .error = descriptor.U8(3),
        .device = descriptor.U8(12),
        .status = descriptor.U8(13),
    };
}

void TakeDescriptorRegisters(AtaTaskFileOut& out, uint8_t senseKey, ByteView descriptors) {
    const bool present = StartsWithStatusDescriptor(descriptors);
    if (present) out = ReadStatusDescriptor(descriptors);

    if (senseKey == kSenseKeyAbortedCommand && out.error == 0 && out.status == 0) {
        throw SPTException{SPTException::kAborted};
    }
    if (!present) throw SPTException{SPTException::kNoRegisters};
}

// `fields` holds the four information bytes, the sense length, and the four command-specific bytes.
void TakeFixedRegisters(AtaTaskFileOut& out, uint8_t senseKey, ByteView fields, const LogSite& site) {
    out.error = fields.U8(0);
    out.status = fields.U8(1);
    out.device = fields.U8(2);
    out.sectorCount = fields.U8(3);
    out.lbaLow = fields.U8(6);
    out.lbaMid = fields.U8(7);
    out.lbaHigh = fields.U8(8);

    if (senseKey == kSenseKeyIllegalRequest) {
        LOG_AT(site, kLogError, L"Returned illegal request");
        throw SPTException{SPTException::kIllegalRequest};
    }
    if (senseKey == kSenseKeyAbortedCommand) {
        LOG_AT(site, kLogError, L"Device aborted the command");
        throw SPTException{SPTException::kAborted};
    }
    LOG_AT(site, kLogError, L"Unexpected sense-key returned: 0x" << std::hex << senseKey);
    // Only a translator that answers for the ATA command itself fills the information field with its registers. A
    // UNIT ATTENTION after a reconnection, say, leaves it zero, and the command never reached the drive.
    if (senseKey != kSenseKeyNoSense && senseKey != kSenseKeyRecoveredError) {
        throw SPTException{SPTException::kNoRegisters};
    }
}

}  // namespace

int WinSPT::Execute(AtaTaskFileOut& out, const AtaCommand& command) {
    try {
        _SendCommand(out, command);
        return kSuccess;
    } catch (const SPTException& exception) {
        LOG_AT(LOG_SITE_AS(NameOf(command.operation).c_str()), kLogError, L"SPT Exception : " << exception.message);
        return kXferFailed;
    }
}

void WinSPT::_SendCommand(AtaTaskFileOut& out, const AtaCommand& command) {
    const auto cdb = BuildSatCdb(command);
    ScsiPassThrough request({.cdb = cdb,
                             .direction = DirectionOf(command),
                             .data = command.data,
                             .length = command.length,
                             .timeout = command.TimeoutOrLongest(),
                             .senseFiller = ScsiPassThrough::kSenseFiller});
    if (!request.Send(Drive())) {
        lastError = GetLastError();
        throw SPTException{SPTException::kRequestRefused, "DeviceIoControl failed"};
    }
    // Asking for the registers makes even a good command end with CHECK CONDITION.
    if (request.Status() != ScsiPassThrough::kStatusGood &&
        request.Status() != ScsiPassThrough::kStatusCheckCondition) {
        throw SPTException{SPTException::kBadStatus, "DeviceIoControl status is not ok"};
    }

    const Sense sense = _ParseAndValidateSense(request.Sense());
    if (sense.descriptorFormat) {
        TakeDescriptorRegisters(out, sense.key, sense.registers);
    } else {
        TakeFixedRegisters(out, sense.key, sense.registers, LOG_SITE);
    }
}

WinSPT::Sense WinSPT::_ParseAndValidateSense(ByteView sense) {
    const auto keyAt = [&](size_t offset) { return static_cast<uint8_t>(sense.U8(offset) & 0x0F); };
    const int responseCode = sense.U8(0) & 0x7F;

    if (responseCode == kSenseDescriptorFormat) {
        // The drive's length may reach beyond what the request had room for.
        const ByteView room = sense.From(8);
        return {true, keyAt(1), room.Sub(0, std::min<size_t>(sense.U8(7), room.size()))};
    }
    if (responseCode == kSenseFixedFormat) {
        LOG_INFO(L"Returned sense data response code as Fixed format");
        return {false, keyAt(2), sense.From(3)};
    }
    LOG_CRITICAL(L"An unexpected format of response code returned: 0x" << std::hex << responseCode);
    throw SPTException{SPTException::kUnknownSenseFormat};
}

}  // namespace ostrivan
