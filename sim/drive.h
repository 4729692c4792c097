// What every simulated drive has, whatever its bus: an identity, a medium, a place in the device tree, the storage
// stack's own queries and a way in for SCSI commands. Each kind of drive adds its commands through the On... calls.
#pragma once

#include <windows.h>

#include <winioctl.h>

#include <optional>
#include <string>

#include "platform/device_tree.h"
#include "platform/devices.h"
#include "sim/device.h"
#include "sim/scsi_command.h"
#include "sim/sectors.h"

namespace ostrivan::sim {

class Computer;

// What is left empty takes the default of the drive's kind.
struct DriveSetup {
    std::string model;
    std::string serial;
    std::string firmware;
    uint64_t capacity = 0;  // bytes
    uint32_t sectorSize = 512;
    std::optional<uint32_t> number;  // of \\.\PhysicalDriveN; by default the lowest free one
};

struct TreeEntry {
    platform::InterfaceClass interfaceClass;
    platform::DeviceNode node;
    uint32_t parent = 0;  // the instance of the controller, where that is listed too
};

class Drive : public Device {
public:
    // False leaves the command to the handlers that were added before.
    using ScsiHandler = std::function<bool(ScsiCommand&)>;

    // What a kind of drive is unless the test says otherwise.
    struct Kind {
        STORAGE_BUS_TYPE bus;
        std::wstring deviceId;  // the middle of the interface path, in lower case: L"scsi#disk&ven_nvme&prod_x"
        std::string model;
        std::string firmware;
        uint64_t capacity;
    };

    Drive(Computer& computer, const DriveSetup& setup, const Kind& kind);

    Computer& computer;
    const uint32_t number;
    std::string model;
    std::string serial;
    std::string firmware;
    STORAGE_BUS_TYPE bus;
    uint32_t maxTransferBytes = 1 << 20;  // the adapter's limit: a longer SCSI pass-through fails
    Sectors sectors;
    // The disk's own entry first. The drive answers to every interface path in here, and to its physical-drive name.
    std::vector<TreeEntry> tree;

    const std::wstring& InterfacePath() const { return tree.front().node.interfacePaths.front(); }
    bool AnswersTo(const std::wstring& path) const override;

    // A command that no handler takes is refused as an invalid opcode.
    void OnScsi(uint8_t opcode, ScsiHandler handler);

    template <class State>
    State& Component() {
        return components_.Get<State>(*this);
    }

protected:
    void ReadBytes(uint64_t offset, std::span<uint8_t> buffer) override;

private:
    bool AnswerAdapterQuery(ControlRequest& request) const;
    void Execute(ScsiCommand& command);

    const std::wstring physicalDrivePath_ = platform::PhysicalDrivePath(number);
    std::map<uint8_t, std::vector<ScsiHandler>> scsiHandlers_;
};

}  // namespace ostrivan::sim
