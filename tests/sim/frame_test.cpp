// Every other test trusts the simulator's faults and clock: a fault that never struck would let them pass unnoticed.
#include <windows.h>

#include <ntddscsi.h>
#include <winioctl.h>

#include <thread>

#include "platform/devices.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;

constexpr sim::Opcode kCount{sim::Protocol::kScsi, 0xC0};

// A drive with one command, which counts and answers with the count.
class Frame : public test::SimulatedTest {
protected:
    struct Outcome {
        DWORD error = ERROR_SUCCESS;
        uint8_t status = 0;
        uint32_t answer = 0;

        bool operator==(const Outcome&) const = default;
    };

    Frame() {
        drive.OnScsi(kCount.code, [this](sim::ScsiCommand& command) {
            ByteWriter(command.dataIn).Le32(0, ++count);
            return true;
        });
    }

    static Outcome Send(const platform::Device& through) {
        Outcome outcome;
        SCSI_PASS_THROUGH_DIRECT request{.Length = sizeof request,
                                         .CdbLength = 6,
                                         .DataIn = SCSI_IOCTL_DATA_IN,
                                         .DataTransferLength = 4,
                                         .DataBuffer = &outcome.answer,
                                         .Cdb = {kCount.code}};
        if (!through.Control(IOCTL_SCSI_PASS_THROUGH_DIRECT, &request, sizeof request, &request, sizeof request)) {
            return {.error = GetLastError()};
        }
        outcome.status = request.ScsiStatus;
        return outcome;
    }

    sim::Drive& drive =
        computer.Add<sim::Drive>(sim::DriveSetup{}, sim::Drive::Kind{BusTypeScsi, L"scsi#disk", "M", "1", 1 << 20});
    platform::Device device{platform::PhysicalDrivePath(0), platform::kReadWrite};
    uint32_t count = 0;
};

TEST_F(Frame, EachFaultStrikesItsOwnCommandInItsOwnWay) {
    drive.Inject({.nth = 2});
    drive.Inject({.effect = sim::Effect::kReject, .nth = 3});
    drive.Inject({.effect = sim::Effect::kLoseAnswer, .on = kCount, .nth = 3, .error = ERROR_SEM_TIMEOUT});
    drive.Inject({.effect = sim::Effect::kGarbage, .nth = 5});

    EXPECT_EQ(Send(device), (Outcome{.answer = 1}));
    EXPECT_EQ(Send(device), (Outcome{.error = ERROR_IO_DEVICE}));
    EXPECT_EQ(Send(device), (Outcome{.status = 2}));
    EXPECT_EQ(Send(device), (Outcome{.error = ERROR_SEM_TIMEOUT}));
    EXPECT_GT(Send(device).answer, 1000u);
    EXPECT_EQ(Send(device), (Outcome{.answer = 4}));
    EXPECT_EQ(drive.Received(kCount).size(), 5u);
}

TEST_F(Frame, AHandleNeedsItsRightsAndDiesWithTheDrive) {
    EXPECT_EQ(Send({drive.InterfacePath(), platform::kQueryOnly}).error, DWORD{ERROR_ACCESS_DENIED});

    drive.Inject({.effect = sim::Effect::kVanish});
    EXPECT_EQ(Send(device).error, DWORD{ERROR_DEVICE_NOT_CONNECTED});
    EXPECT_THAT(platform::DeviceTree().List(platform::InterfaceClass::kDisk).value(), testing::IsEmpty());

    drive.Plug();
    EXPECT_EQ(Send(device).error, DWORD{ERROR_DEVICE_NOT_CONNECTED});
    EXPECT_EQ(Send({drive.InterfacePath(), platform::kReadWrite}).answer, 1u);
    EXPECT_EQ(computer.OpenHandles(), 1);
}

TEST_F(Frame, AStoppedClockStepsAThreadThroughEveryCycle) {
    computer.clock.Stop();
    computer.clock.Set(1000);
    const Event stop;
    std::vector<std::time_t> cycles;
    std::jthread worker([&] {
        while (platform::Clock().Pause(1h, stop.get())) cycles.push_back(platform::Clock().Seconds());
    });
    EXPECT_TRUE(computer.clock.Step(210min));
    stop.Set();
    worker.join();
    EXPECT_THAT(cycles, testing::ElementsAre(4600, 8200, 11800));
}

TEST_F(Frame, SkippedPausesDoNotUseUpATimeLimit) {
    const Event never;
    std::atomic<bool> timedOut = false;
    std::jthread waiter([&] { timedOut = !platform::Clock().WaitFor(never.get(), 1h); });
    ASSERT_TRUE(computer.clock.AwaitWaiting());
    platform::Clock().Sleep(2h);
    EXPECT_GE(platform::Clock().Ticks(), 2h);
    EXPECT_TRUE(computer.clock.AwaitWaiting());

    computer.clock.Advance(1h);
    waiter.join();
    EXPECT_TRUE(timedOut);
}

}  // namespace
}  // namespace ostrivan
