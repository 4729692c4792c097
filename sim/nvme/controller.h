// The NVMe controller of a simulated drive, with one namespace: the drive's medium. By itself it answers Identify, the
// health log and the host-memory-buffer feature, and hands out log pages and security commands; all else is added
// through the On... calls, where a later handler replaces an earlier one.
#pragma once

#include <functional>
#include <map>

#include "sim/drive.h"
#include "sim/nvme/nvme_command.h"

namespace ostrivan::sim {

// A Security Send or a Security Receive.
struct SecurityCommand {
    bool isSend;
    uint8_t protocol;
    uint16_t specific;
    ByteView dataOut;
    std::span<uint8_t> dataIn;  // as long as the allocation length

    // As much of the data as the host asked for, padded with zeros.
    NvmeStatus Answer(Bytes data) const;
};

class NvmeController {
public:
    using AdminHandler = std::function<NvmeStatus(const NvmeCommand&)>;
    using LogPageSource = std::function<Bytes()>;
    using SecurityHandler = std::function<NvmeStatus(const SecurityCommand&)>;

    // What Identify Controller says besides the drive's model, serial number and firmware.
    struct Identity {
        uint8_t majorVersion = 1;
        uint8_t minorVersion = 3;
        uint8_t mdts = 5;                 // transfers of up to 2 to this power pages
        uint8_t firmwareGranularity = 1;  // in pages
        uint16_t extendedSelfTestMinutes = 10;
        uint32_t preferredHostMemoryPages = 0;
        bool autonomousPowerStates = true;
        bool trim = true;
        std::string vendorText = "VELMORA";
        uint32_t vendorValue = 0;
    };

    struct Health {
        uint8_t criticalWarning = 0;
        uint16_t kelvin = 313;
        uint8_t spare = 100;
        uint8_t spareThreshold = 10;
        uint8_t percentageUsed = 1;
        uint64_t dataUnitsRead = 9'400'000;
        uint64_t dataUnitsWritten = 6'250'000;
        uint64_t powerCycles = 412;
        uint64_t powerOnHours = 1730;
        uint64_t unsafeShutdowns = 9;
        uint64_t mediaErrors = 0;
    };

    explicit NvmeController(Drive& drive);
    NvmeController(const NvmeController&) = delete;

    Drive& drive;
    Identity identity;
    Health health;
    // The namespace has 16 LBA formats. This one has the medium's sector size; the others have 512 bytes.
    uint8_t lbaFormat = 0;
    // For a further namespace: the medium that Identify Namespace describes in place of the drive's own.
    const Sectors* firstNamespace = nullptr;
    bool hostMemoryEnabled = false;

    void OnAdmin(Opcode opcode, AdminHandler handler);
    void OnLogPage(uint8_t page, LogPageSource source);
    void OnSecurity(uint8_t protocol, SecurityHandler handler);
    // From now on the command does nothing and completes with this status.
    void CompleteWith(Opcode opcode, NvmeStatus status);

    NvmeStatus Execute(const NvmeCommand& command);

    bool IsAtLeast(uint8_t major, uint8_t minor) const;

private:
    NvmeStatus Identify(const NvmeCommand& command) const;
    NvmeStatus GetLogPage(const NvmeCommand& command) const;
    NvmeStatus GetFeatures(const NvmeCommand& command) const;
    NvmeStatus Security(const NvmeCommand& command, bool isSend) const;

    Bytes ControllerData() const;
    Bytes NamespaceData() const;
    Bytes HealthLog() const;

    std::map<uint32_t, AdminHandler> adminHandlers_;
    std::map<uint8_t, LogPageSource> logPages_;
    std::map<uint8_t, SecurityHandler> securityHandlers_;
};

}  // namespace ostrivan::sim
