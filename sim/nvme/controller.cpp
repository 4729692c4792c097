/*
 * Dispatches NVMe admin commands to handlers kept in maps: by opcode, and below that by log page
 * and by security protocol. Execute is the way in: it first passes the command to the drive, which
 * can refuse it, and then calls the handler for its opcode. The built-in answers are made afresh
 * from identity, health and the drive, so a change to those fields shows in the next answer.
 */
#include "sim/nvme/controller.h"

#include <bit>
#include <utility>

namespace ostrivan::sim {
namespace {

constexpr uint8_t kHealthLog = 0x02;
constexpr uint8_t kHostMemoryFeature = 0x0D;
constexpr uint8_t kLbaFormats = 16;

}  // namespace

// Takes its length from dataIn itself, so it never refuses, unlike NvmeCommand::Answer.
NvmeStatus SecurityCommand::Answer(Bytes data) const {
    data.resize(dataIn.size());
    ByteWriter(dataIn).Copy(0, data);
    return nvme::kSuccess;
}

// The handlers capture this, so the controller must stay where it was built; a copy would run
// handlers that read the original.
NvmeController::NvmeController(Drive& drive) : drive(drive) {
    OnAdmin(nvme::kIdentify, [this](const NvmeCommand& command) { return Identify(command); });
    OnAdmin(nvme::kGetLogPage, [this](const NvmeCommand& command) { return GetLogPage(command); });
    OnAdmin(nvme::kGetFeatures, [this](const NvmeCommand& command) { return GetFeatures(command); });
    OnAdmin(nvme::kSecuritySend, [this](const NvmeCommand& command) { return Security(command, true); });
    OnAdmin(nvme::kSecurityReceive, [this](const NvmeCommand& command) { return Security(command, false); });
    OnLogPage(kHealthLog, [this] { return HealthLog(); });
    drive.OnPowerCycle([this] { ++health.powerCycles; });
}

// Keyed by the code alone: the opcode's protocol is dropped, so only admin opcodes belong here.
void NvmeController::OnAdmin(Opcode opcode, AdminHandler handler) {
    const auto lock = drive.Lock();
    adminHandlers_[opcode.code] = std::move(handler);
}

void NvmeController::OnLogPage(uint8_t page, LogPageSource source) {
    const auto lock = drive.Lock();
    logPages_[page] = std::move(source);
}

void NvmeController::OnSecurity(uint8_t protocol, SecurityHandler handler) {
    const auto lock = drive.Lock();
    securityHandlers_[protocol] = std::move(handler);
}

// Replaces the handler only, so Execute still passes the command to the drive before this status
// is returned.
void NvmeController::CompleteWith(Opcode opcode, NvmeStatus status) {
    OnAdmin(opcode, [status](const NvmeCommand&) { return status; });
}

// The drive gets the command before the lookup, so one with an unknown opcode reaches it too. When
// Receive refuses, no handler runs.
NvmeStatus NvmeController::Execute(const NvmeCommand& command) {
    Command received{{Protocol::kNvmeAdmin, command.Code()},
                     command.entry,
                     command.dataOut.ToBytes(),
                     static_cast<uint32_t>(command.dataOut.size() + command.dataIn.size()),
                     command.timeoutSeconds};
    if (!drive.Receive(std::move(received), command.dataIn)) return nvme::kInternalError;

    const auto handler = adminHandlers_.find(command.Code());
    return handler == adminHandlers_.end() ? nvme::kInvalidOpcode : handler->second(command);
}

// Pairs compare the major version first: 2.0 is at least 1.3 although its minor version is lower,
// and 1.2 is not.
bool NvmeController::IsAtLeast(uint8_t major, uint8_t minor) const {
    return std::pair(identity.majorVersion, identity.minorVersion) >= std::pair(major, minor);
}

NvmeStatus NvmeController::Identify(const NvmeCommand& command) const {
    enum Cns { kNamespace = 0, kController = 1 };
    // The whole dword is compared, so bits set above the structure number lead to kInvalidField.
    switch (command.Dword(10)) {
        case kController:
            return command.NamespaceId() == 0 ? command.Answer(ControllerData(), nvme::kPageSize) : nvme::kInvalidField;
        case kNamespace:
            return command.NamespaceId() == 1 ? command.Answer(NamespaceData(), nvme::kPageSize)
                                              : nvme::kInvalidNamespace;
        default: return nvme::kInvalidField;
    }
}

NvmeStatus NvmeController::GetLogPage(const NvmeCommand& command) const {
    const auto source = logPages_.find(static_cast<uint8_t>(command.Dword(10)));
    if (source == logPages_.end()) return nvme::kInvalidLogPage;
    if (command.NamespaceId() != nvme::kAllNamespaces) return nvme::kInvalidField;
    // The upper half holds the count of dwords less one: 0x007F0002 asks for page 2 and 127 + 1 =
    // 128 dwords, which is 512 bytes.
    const size_t dwords = (command.Dword(10) >> 16) + 1;
    return command.Answer(source->second(), 4 * dwords);
}

NvmeStatus NvmeController::GetFeatures(const NvmeCommand& command) const {
    if (command.Dword(10) != kHostMemoryFeature || identity.preferredHostMemoryPages == 0) return nvme::kInvalidField;
    Bytes attributes(4);
    // The size in pages, or 0 while the buffer is off; Answer pads it with zeros to a full page.
    ByteWriter(attributes).Le32(0, hostMemoryEnabled ? identity.preferredHostMemoryPages : 0);
    return command.Answer(attributes, nvme::kPageSize);
}

NvmeStatus NvmeController::Security(const NvmeCommand& command, bool isSend) const {
    // Dword 10 holds the protocol in its top byte and the specific value in the two below:
    // 0x01000400 gives protocol 1 and specific 0x0004. The lowest byte is ignored. Dword 11 must
    // equal the buffer's length in bytes.
    SecurityCommand security{.isSend = isSend,
                             .protocol = static_cast<uint8_t>(command.Dword(10) >> 24),
                             .specific = static_cast<uint16_t>(command.Dword(10) >> 8),
                             .dataOut = command.dataOut,
                             .dataIn = command.dataIn};
    const size_t length = isSend ? command.dataOut.size() : command.dataIn.size();
    const auto handler = securityHandlers_.find(security.protocol);
    if (command.Dword(11) != length || handler == securityHandlers_.end()) return nvme::kInvalidField;
    return handler->second(security);
}

Bytes NvmeController::ControllerData() const {
    constexpr uint16_t kSecurityFormatFirmwareAndSelfTest = 0x17;
    constexpr uint16_t kDatasetManagement = 0x04;
    Bytes data(nvme::kPageSize);
    // What isn't written here stays zero. Version 1.3 becomes 0x00010300. The vendor value is the
    // one number stored big-endian.
    ByteWriter(data)
        .Text(4, 20, drive.serial, ' ')
        .Text(24, 40, drive.model, ' ')
        .Text(64, 8, drive.firmware, ' ')
        .U8(77, identity.mdts)
        .Le32(80, identity.majorVersion << 16 | identity.minorVersion << 8)
        .Le16(256, kSecurityFormatFirmwareAndSelfTest)
        .U8(265, identity.autonomousPowerStates)
        .Le32(272, identity.preferredHostMemoryPages)
        .Le16(316, identity.extendedSelfTestMinutes)
        .U8(319, identity.firmwareGranularity)
        .Le32(516, 1)  // namespaces
        .Le16(520, identity.trim ? kDatasetManagement : 0)
        .Be32(3076, identity.vendorValue)
        .Text(3080, 8, identity.vendorText, ' ');
    return data;
}

Bytes NvmeController::NamespaceData() const {
    const Sectors& medium = firstNamespace ? *firstNamespace : drive.sectors;
    Bytes data(nvme::kPageSize);
    ByteWriter writer(data);
    writer.Le64(0, medium.Count()).Le64(8, medium.Count()).U8(25, kLbaFormats - 1).U8(26, lbaFormat);
    for (uint8_t format = 0; format < kLbaFormats; ++format) {
        const uint32_t sectorSize = format == lbaFormat ? medium.Size() : 512;
        // Each format takes four bytes from 128 on, and the third holds the sector size as a power
        // of two: 512 gives 9 and 4096 gives 12. With an lbaFormat above 15, no entry would carry
        // the medium's size.
        writer.U8(130 + 4 * format, static_cast<uint8_t>(std::countr_zero(sectorSize)));
    }
    return data;
}

Bytes NvmeController::HealthLog() const {
    Bytes log(512);
    // The log gives each of the counters from offset 32 on 16 bytes; only the lower 8 are written
    // and the rest stay zero.
    ByteWriter(log)
        .U8(0, health.criticalWarning)
        .Le16(1, health.kelvin)
        .U8(3, health.spare)
        .U8(4, health.spareThreshold)
        .U8(5, health.percentageUsed)
        .Le64(32, health.dataUnitsRead)
        .Le64(48, health.dataUnitsWritten)
        .Le64(112, health.powerCycles)
        .Le64(128, health.powerOnHours)
        .Le64(144, health.unsafeShutdowns)
        .Le64(160, health.mediaErrors)
        .Le16(200, health.kelvin);  // sensor 1
    return log;
}

}  // namespace ostrivan::sim
