#include "sim/ata/ata_drive.h"

#include <ntddscsi.h>

namespace ostrivan::sim {
namespace {

constexpr uint16_t kSmartSignature = 0xC24F;
constexpr uint8_t kSmartReadLog = 0xD5;
constexpr uint8_t kSmartWriteLog = 0xD6;
constexpr size_t kBufferCodeOffset = 8;

template <class Handlers>
void Dispatch(const Handlers& handlers, uint16_t key, AtaCommand& command) {
    const auto handler = handlers.find(static_cast<uint8_t>(key));
    if (handler == handlers.end()) return command.Abort();
    handler->second(command);
}

}  // namespace

AtaDrive::AtaDrive(Computer& computer, const DriveSetup& setup, const Kind& kind) : ScsiDrive(computer, setup, kind) {
    ConnectRoads();
    AddBasicCommands();
    AddSmartDispatch();
}

void AtaDrive::ConnectRoads() {
    const AtaExecutor execute = [this](AtaCommand& command) { Execute(command); };
    OnControl(IOCTL_ATA_PASS_THROUGH_DIRECT, [this, execute](ControlRequest& request) {
        if (answersAtaPassThrough) ServeAtaPassThrough(request, execute);
        return answersAtaPassThrough;
    });
    OnScsi(ata::kPassThrough16.code, [this, execute](ScsiCommand& command) {
        if (answersSat) ServeSatPassThrough(command, satSense, execute);
        return answersSat;
    });
}

void AtaDrive::AddBasicCommands() {
    OnAta(ata::kIdentifyDevice, [this](AtaCommand& command) { command.Answer(IdentifyData(*this)); });
    OnAta(ata::kReadBuffer, [this](AtaCommand& command) {
        if (!readBufferSupported) return command.Abort();
        Bytes buffer(ata::kBlockSize);
        ByteWriter(buffer).Copy(kBufferCodeOffset, bufferCode);
        command.Answer(buffer);
    });
    OnAta(ata::kStandbyImmediate, [this](AtaCommand& command) {
        if (!command.MovesNoData()) return command.Abort();
        inStandby = true;
    });
    OnPowerCycle([this] { inStandby = false; });
}

void AtaDrive::AddSmartDispatch() {
    OnAta(ata::kSmart, [this](AtaCommand& command) {
        if (command.MidHigh() != kSmartSignature) return command.Abort();
        Dispatch(smartCommands_, command.features, command);
    });
    OnSmart(kSmartReadLog, [this](AtaCommand& command) {
        if (command.count == 0 || !command.Reads(command.count)) return command.Abort();
        Dispatch(logReaders_, command.lbaLow, command);
    });
    OnSmart(kSmartWriteLog, [this](AtaCommand& command) {
        if (command.count == 0 || !command.Writes(command.count)) return command.Abort();
        Dispatch(logWriters_, command.lbaLow, command);
    });
}

void AtaDrive::OnAta(Opcode opcode, Handler handler) {
    const auto lock = Lock();
    commands_[static_cast<uint8_t>(opcode.code)] = std::move(handler);
}

void AtaDrive::OnSmart(uint8_t feature, Handler handler) {
    const auto lock = Lock();
    smartCommands_[feature] = std::move(handler);
}

void AtaDrive::OnReadLog(uint8_t address, Handler handler) {
    const auto lock = Lock();
    logReaders_[address] = std::move(handler);
}

void AtaDrive::OnWriteLog(uint8_t address, Handler handler) {
    const auto lock = Lock();
    logWriters_[address] = std::move(handler);
}

void AtaDrive::AnswerWith(const RegisterFault& fault) {
    const auto lock = Lock();
    registerFaults_.push_back(fault);
}

std::vector<Command> AtaDrive::LogWrites(uint8_t address) const {
    return LogCommands(kSmartWriteLog, address);
}

std::vector<Command> AtaDrive::LogReads(uint8_t address) const {
    return LogCommands(kSmartReadLog, address);
}

std::vector<Command> AtaDrive::LogCommands(uint8_t feature, uint8_t address) const {
    std::vector<Command> commands = Received(ata::kSmart);
    std::erase_if(commands, [&](const Command& command) {
        const TaskFile registers = TaskFile::Of(command);
        return registers.features != feature || registers.lbaLow != address;
    });
    return commands;
}

void AtaDrive::ReadBytes(uint64_t offset, std::span<uint8_t> buffer) {
    if (security.IsMediumLocked()) throw RequestFailed{ERROR_IO_DEVICE};
    inStandby = false;
    Drive::ReadBytes(offset, buffer);
}

void AtaDrive::Execute(AtaCommand& command) {
    const Opcode opcode{Protocol::kAta, command.command};
    const auto length = static_cast<uint32_t>(command.dataIn.size() + command.dataOut.size());
    if (!Receive({opcode, command.ToBlock(), command.dataOut.ToBytes(), length, command.timeoutSeconds},
                 command.dataIn)) {
        return command.Abort();
    }

    const RegisterFault* fault = StrikingFault(opcode);
    if (!fault || fault->carriedOut) Dispatch(commands_, command.command, command);
    if (fault) {
        command.status = fault->status;
        command.error = fault->error;
    }
}

const RegisterFault* AtaDrive::StrikingFault(Opcode opcode) {
    const RegisterFault* striking = nullptr;
    for (RegisterFault& fault : registerFaults_) {
        if (fault.on != opcode || fault.times == 0) continue;
        if (fault.nth > 1) {
            --fault.nth;
        } else {
            --fault.times;
            striking = &fault;
        }
    }
    return striking;
}

}  // namespace ostrivan::sim
