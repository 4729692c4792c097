// A drive that takes ATA commands, through the system's ATA pass-through and through SCSI/ATA translation. Tests add a
// SataDrive or a UsbDrive (sim/ata/sata_drive.h, sim/ata/usb_drive.h).
//
// The drive only dispatches; each feature set is a member that registers its commands through the On... calls, and a
// further one does the same from a file of its own, as a Component.
#pragma once

#include <map>
#include <vector>

#include "sim/ata/ata_command.h"
#include "sim/ata/microcode.h"
#include "sim/ata/security.h"
#include "sim/ata/smart.h"
#include "sim/ata/vendor_mode.h"
#include "sim/scsi/scsi_drive.h"

namespace ostrivan::sim {

// Makes a command end with these registers: what `Fault` cannot say.
struct RegisterFault {
    Opcode on;
    uint8_t status = AtaCommand::kErrorStatus;
    uint8_t error = AtaCommand::kAborted;
    bool carriedOut = false;  // whether the drive does the work, and moves the data, all the same
    int nth = 1;
    int times = 1;
};

class AtaDrive : public ScsiDrive {
private:
    using Handler = std::function<void(AtaCommand&)>;

    // First, because the feature sets below register themselves while they are made.
    std::map<uint8_t, Handler> commands_;
    std::map<uint8_t, Handler> smartCommands_;
    std::map<uint8_t, Handler> logReaders_;
    std::map<uint8_t, Handler> logWriters_;
    std::vector<RegisterFault> registerFaults_;

public:
    // Each replaces the handler that was there. What has no handler is aborted.
    void OnAta(Opcode opcode, Handler handler);
    void OnSmart(uint8_t feature, Handler handler);
    // A log's handler runs only when the count register matches the data's length and direction.
    void OnReadLog(uint8_t address, Handler handler);
    void OnWriteLog(uint8_t address, Handler handler);

    void AnswerWith(const RegisterFault& fault);

    // The SMART WRITE LOG or READ LOG commands that one log received.
    std::vector<Command> LogWrites(uint8_t address) const;
    std::vector<Command> LogReads(uint8_t address) const;

    // The roads to the drive. With neither, it answers only SCSI commands.
    bool answersAtaPassThrough = true;
    bool answersSat = true;
    SatSense satSense = SatSense::kDescriptor;

    bool trimSupported = true;
    int linkGeneration = 3;                    // as negotiated; the drive can do 3
    std::map<size_t, uint16_t> identifyWords;  // put over what the drive would report
    Bytes bufferCode{0x20, 0x22, 0x05, 0x04};  // bytes 8 to 11 of READ BUFFER
    bool readBufferSupported = true;           // otherwise READ BUFFER is aborted
    bool inStandby = false;

    AtaSmart smart{*this};
    AtaSecurity security{*this};
    AtaMicrocode microcode{*this};
    AtaVendorMode vendor{*this};

protected:
    AtaDrive(Computer& computer, const DriveSetup& setup, const Kind& kind);

    void ReadBytes(uint64_t offset, std::span<uint8_t> buffer) override;

private:
    void ConnectRoads();
    void AddBasicCommands();
    void AddSmartDispatch();
    void Execute(AtaCommand& command);
    const RegisterFault* StrikingFault(Opcode opcode);
    std::vector<Command> LogCommands(uint8_t feature, uint8_t address) const;
};

// The 512 bytes of IDENTIFY DEVICE.
Bytes IdentifyData(const AtaDrive& drive);

}  // namespace ostrivan::sim
