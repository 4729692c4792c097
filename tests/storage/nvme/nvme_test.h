// The fixture of the tests that reach a simulated NVMe drive through the storage manager.
#pragma once

#include <windows.h>

#include <ntddscsi.h>
#include <winioctl.h>

#include "sim/nvme/nvme_drive.h"
#include "tests/support/simulated_test.h"
#include "tests/support/storage_stack.h"

namespace ostrivan::test {

using sim::Effect;
using sim::NvmeDriver;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

inline constexpr sim::Opcode kMiniportRequest{sim::Protocol::kControl, IOCTL_SCSI_MINIPORT};
inline constexpr sim::Opcode kPropertyQuery{sim::Protocol::kControl, IOCTL_STORAGE_QUERY_PROPERTY};

class NvmeTest : public SimulatedTest {
protected:
    sim::NvmeDrive& AddDrive(NvmeDriver driver = NvmeDriver::kInbox, const sim::DriveSetup& setup = {}) {
        return computer.Add<sim::NvmeDrive>(setup, driver);
    }

    template <class Interface>
    Owned<Interface> Create(sim::Drive& drive) {
        Owned<Interface> object = stack.Create<Interface>(drive);
        if (!object) throw std::runtime_error("no command object");
        return object;
    }

    StorageStack stack;
};

// For what must hold on our own driver and on the inbox driver alike.
class NvmeDriversTest : public NvmeTest, public testing::WithParamInterface<NvmeDriver> {
protected:
    bool IsNative() const { return GetParam() == NvmeDriver::kMaker; }

    sim::NvmeDrive& drive = AddDrive(GetParam());
};

inline auto BothDrivers() {
    return testing::Values(NvmeDriver::kMaker, NvmeDriver::kInbox);
}

// Whether the next tunnel answer after each request, apart from the status block, was the request's own.
inline testing::AssertionResult EachTunnelRequestMetItsAnswer(const sim::Drive& drive) {
    const auto commands = drive.Received(sim::Protocol::kVendor);
    for (size_t i = 0; i < commands.size(); ++i) {
        const auto number = static_cast<uint16_t>(commands[i].opcode.code);
        if (commands[i].opcode != sim::tunnel::Request(number)) continue;
        size_t next = i + 1;
        while (next < commands.size() && commands[next].opcode == sim::tunnel::Answer(sim::tunnel::kStatus)) ++next;
        const bool isRequestOnly = number == sim::tunnel::kSelfTest || number == sim::tunnel::kLowPowerMode;
        if (isRequestOnly || (next < commands.size() && commands[next].opcode == sim::tunnel::Answer(number))) continue;
        return testing::AssertionFailure()
               << "request " << i << " of " << commands.size() << " (" << number << ") is followed by another";
    }
    return testing::AssertionSuccess();
}

// Bytes that begin as written and go on with zeros.
inline Bytes Padded(std::string_view hex, size_t size) {
    Bytes bytes = FromHex(hex);
    bytes.resize(size);
    return bytes;
}

inline std::vector<Bytes> Cdbs(const sim::Drive& drive) {
    std::vector<Bytes> cdbs;
    for (const sim::Command& command : drive.Received(sim::Protocol::kScsi)) cdbs.push_back(command.block);
    return cdbs;
}

inline uint32_t Dword(const sim::Command& command, size_t index) {
    return ByteView(command.block).Le32(4 * index);
}

inline std::vector<uint32_t> Dwords(const std::vector<sim::Command>& commands, size_t index) {
    std::vector<uint32_t> dwords;
    for (const sim::Command& command : commands) dwords.push_back(Dword(command, index));
    return dwords;
}

}  // namespace ostrivan::test
