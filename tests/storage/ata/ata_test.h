// The fixtures of the ATA command objects.
#pragma once

#include <vector>

#include "sim/ata/sata_drive.h"
#include "tests/support/simulated_test.h"
#include "tests/support/storage_stack.h"

namespace ostrivan::test {

class StorageTest : public SimulatedTest {
protected:
    StorageStack storage;
};

enum class Road { kAtaPassThrough, kSat };

// The translator answers the next `times` ATA commands with UNIT ATTENTION, as after a reconnection: fixed-format
// sense whose information field is zero. The drive never sees them.
inline void ReportUnitAttention(sim::Drive& drive, int times = sim::kForever) {
    constexpr sim::Sense kPowerOnOrReset{0x06, 0x29};
    drive.OnScsi(sim::ata::kPassThrough16.code, [times](sim::ScsiCommand& command) mutable {
        if (times == 0) return false;
        --times;
        command.Refuse(kPowerOnOrReset);
        return true;
    });
}

// Runs a test on both roads to a SATA drive.
class SataTest : public StorageTest, public testing::WithParamInterface<Road> {
protected:
    SataTest() { drive.answersAtaPassThrough = GetParam() == Road::kAtaPassThrough; }

    template <class Interface>
    Owned<Interface> Create() {
        return storage.Create<Interface>(drive);
    }

    // Features, count, LBA low, mid and high, device and command of each ATA command, in hexadecimal.
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const sim::Command& command : drive.Received(sim::Protocol::kAta)) sent.push_back(ToHex(command.block));
        return sent;
    }

    size_t PlainReads() const { return drive.Received(sim::Protocol::kRead).size(); }

    // The next `times` SMART commands come back without the drive's registers and undone: over SAT as a
    // UNIT ATTENTION, through the system's pass-through with no status at all.
    void LoseSmartCommands(int times = sim::kForever) {
        if (GetParam() == Road::kSat) return ReportUnitAttention(drive, times);
        drive.AnswerWith({.on = sim::ata::kSmart, .status = 0, .error = 0, .times = times});
    }

    sim::SataDrive& drive = computer.Add<sim::SataDrive>();
};

#define ON_BOTH_ROADS(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(, Suite, testing::Values(Road::kAtaPassThrough, Road::kSat), \
                             [](const auto& info) { return info.param == Road::kSat ? "Sat" : "AtaPassThrough"; })

}  // namespace ostrivan::test
