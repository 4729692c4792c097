/*
 * Simulates a USB drive that carries NVMe commands inside SCSI ones. Version and identify take a
 * single command, while a pass-through takes three in turn: the first brings the NVMe entry, the
 * second runs it with its data, and the third fetches the completion. Between them pending_ holds
 * the entry and later its status. A power cycle clears it.
 */
#include "sim/nvme/bridge_drive.h"

#include <utility>

#include "common/product_data.h"
#include "sim/description.h"

namespace ostrivan::sim {
namespace {

enum Direction : uint8_t { kNoData = 0, kFromDrive = 1, kToDrive = 2 };

Drive::Kind BridgeKind() {
    return {BusTypeUsb, L"usbstor#disk&ven_velmora&prod_portable_ssd", product::kPortableModels[4], "VP2C1000",
            1'000'204'886'016};
}

// Whether opcode, signature and length suit the data that the command moves.
bool IsWellFormedPhase(const ScsiCommand& command) {
    // Only the outbound opcode may bring data, and it must. The big-endian length at byte 10 has
    // to equal the bytes moved, so a read of 512 bytes needs 512 there. The direction is merely
    // checked for range, because in the command phase it announces the data phase to come.
    const bool outbound = command.cdb.U8(0) == bridge::kOutbound.code;
    return command.cdb.size() == 16 && command.cdb.U8(1) == product::kBridgeSignature &&
           command.cdb.U8(4) <= kToDrive && outbound == !command.dataOut.empty() &&
           command.cdb.Be32(10) == command.dataOut.size() + command.dataIn.size();
}

uint8_t DirectionOf(const ScsiCommand& command) {
    if (!command.dataOut.empty()) return kToDrive;
    return command.dataIn.empty() ? kNoData : kFromDrive;
}

const DriveKind kKind("nvme-bridge", [](Computer& computer, const DriveSetup& setup, const Json::Value&) -> Drive& {
    return computer.Add<NvmeBridgeDrive>(setup);
});

}  // namespace

NvmeBridgeDrive::NvmeBridgeDrive(Computer& computer, const DriveSetup& setup)
    : ScsiDrive(computer, setup, BridgeKind()) {
    inquiryVendor = "Velmora";
    inquiryProduct = "Portable SSD";

    const auto serve = [this](Opcode opcode, void (NvmeBridgeDrive::*handler)(ScsiCommand&)) {
        // The opcode and handler are captured by value, since they are gone when a command
        // arrives.
        OnScsi(static_cast<uint8_t>(opcode.code), [=, this](ScsiCommand& command) {
            (this->*handler)(command);
            // A refusal counts as taken too, so no earlier handler gets the command.
            return true;
        });
    };
    serve(bridge::kVersion, &NvmeBridgeDrive::ReportVersion);
    serve(bridge::kIdentify, &NvmeBridgeDrive::Identify);
    serve(bridge::kOutbound, &NvmeBridgeDrive::PassThrough);
    serve(bridge::kInbound, &NvmeBridgeDrive::PassThrough);
    OnPowerCycle([this] { pending_.reset(); });
}

void NvmeBridgeDrive::ReportVersion(ScsiCommand& command) {
    if (command.cdb.ToBytes() != FromHex("E4 07 00 07 F0 00")) return command.Refuse(kInvalidFieldInCdb);
    Bytes answer(512);
    ByteWriter(answer).Copy(3, bridgeVersion);
    command.Answer(answer);
}

void NvmeBridgeDrive::Identify(ScsiCommand& command) {
    if (command.cdb.size() != 16 || command.cdb.U8(1) != nvme::kIdentify.code)
        return command.Refuse(kInvalidFieldInCdb);
    const uint8_t cns = command.cdb.U8(3);
    // CNS 0 asks about a namespace, here number 1; other values are sent with namespace 0.
    const uint32_t namespaceId = cns == 0 ? 1 : 0;
    Conclude(command,
             controller.Execute(
                 {nvme::Entry(nvme::kIdentify, namespaceId, cns), {}, command.dataIn, command.timeoutSeconds}));
}

// A phase out of turn drops the command.
void NvmeBridgeDrive::PassThrough(ScsiCommand& command) {
    // The state is taken out first, so every refusal below leaves nothing pending. Only a branch
    // that sets pending_ again lets the sequence go on.
    std::optional<Pending> pending = std::exchange(pending_, std::nullopt);
    if (!IsWellFormedPhase(command)) return command.Refuse(kInvalidFieldInCdb);
    const uint8_t phase = command.cdb.U8(2);
    const uint8_t direction = command.cdb.U8(4);
    const bool continues = pending && pending->direction == direction;

    if (phase == kCommandPhase && command.dataOut.size() == nvme::kEntrySize) {
        // A new entry is accepted at any point and replaces an unfinished one.
        pending_ = Pending{command.dataOut.ToBytes(), direction};
    } else if (phase == kDataPhase && continues && !pending->status && DirectionOf(command) == direction) {
        // The status is filled only here, so a repeated data phase is refused, and so is a
        // completion that comes before it. A command without data needs this phase as well, with
        // direction 0.
        pending->status = controller.Execute({pending->entry, command.dataOut, command.dataIn, command.timeoutSeconds});
        pending_ = std::move(pending);
    } else if (phase == kCompletionPhase && continues && pending->status && command.dataIn.size() == 16) {
        // The completion names the ID from the stored entry. It can be fetched once, as pending_
        // stays empty.
        command.Answer(pending->status->Completion(NvmeCommand{pending->entry}.Id()));
    } else {
        command.Refuse(kCommandSequenceError);
    }
}

}  // namespace ostrivan::sim
