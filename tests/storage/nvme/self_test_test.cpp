#include "interfaces/storage/self_test.h"

#include <thread>

#include "tests/storage/nvme/nvme_test.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;

using NvmeSelfTest = NvmeDriversTest;
INSTANTIATE_TEST_SUITE_P(, NvmeSelfTest, BothDrivers());

TEST_P(NvmeSelfTest, FollowsATestToItsFailure) {
    computer.clock.Stop();
    drive.selfTest.nextOutcome = 7;
    drive.selfTest.nextFailingLba = 0x1'0000'0002;
    drive.controller.health.powerOnHours = 0x3'0000'0004;
    drive.selfTest.history.push_back({.code = 0xE, .outcome = 0, .powerOnHours = 9});
    const auto test = Create<IKivDevSmartSelfTest>(drive);
    uint8_t value = 0;

    ASSERT_EQ(test->Execute(5), 1);
    computer.clock.Advance(270s);
    EXPECT_TRUE(test->IsTestInProgress());
    ASSERT_EQ(test->GetProgPercentage(&value), 1);
    EXPECT_EQ(value, 45);
    EXPECT_EQ(test->Execute(0), 2) << "one is running";

    computer.clock.Advance(330s);
    EXPECT_FALSE(test->IsTestInProgress());
    ASSERT_EQ(test->GetLatestExeStatus(&value), 1);
    EXPECT_EQ(value, 7);
    std::vector<SelfTestLogEntry> list(1);
    ASSERT_EQ(test->GetLogList(&list), 1);
    EXPECT_THAT(list, ElementsAre(SelfTestLogEntry{}, SelfTestLogEntry{1, 7, 4, 3, 0x1'0000'0002},
                                  SelfTestLogEntry{2, 0, 9, 0, 0}));
    EXPECT_EQ(Dword(drive.Received(sim::nvme::kGetLogPage).back(), 10), IsNative() ? 0x03FF0006u : 0x008C0006u);
}

TEST_P(NvmeSelfTest, ReportsAnAbortedTestAsAborted) {
    const auto test = Create<IKivDevSmartSelfTest>(drive);
    ASSERT_EQ(test->Execute(0), 1);
    ASSERT_EQ(test->AbortTest(), 1);

    uint8_t status = 0;
    ASSERT_EQ(test->GetLatestExeStatus(&status), 1);
    EXPECT_EQ(status, 1);
    const auto commands = drive.Received(sim::nvme::kDeviceSelfTest);
    EXPECT_THAT(Dwords(commands, 10), ElementsAre(0x1, 0xF));
    EXPECT_THAT(Dwords(commands, 1), testing::Each(0xFFFFFFFF));
}

TEST_P(NvmeSelfTest, TakesTheDurationFromTheDriveOrFromItsCapacity) {
    auto& large = AddDrive(GetParam(), {.capacity = uint64_t{1} << 37, .sectorSize = 4096});
    large.controller.lbaFormat = 2;
    const auto test = Create<IKivDevSmartSelfTest>(large);
    int32_t shortTest = -1;
    int32_t extendedTest = -1;

    large.Inject({.effect = Effect::kReject, .on = sim::nvme::kIdentify});
    EXPECT_EQ(test->GetExpectedTime(&shortTest, &extendedTest), IsNative() ? 6 : 2);
    large.controller.identity.extendedSelfTestMinutes = 0;
    large.Inject({.effect = Effect::kReject, .on = sim::nvme::kIdentify, .nth = 2});
    EXPECT_EQ(test->GetExpectedTime(&shortTest, &extendedTest), IsNative() ? 6 : 2);
    EXPECT_EQ(std::pair(shortTest, extendedTest), std::pair(-1, -1));

    ASSERT_EQ(test->GetExpectedTime(&shortTest, &extendedTest), 1);
    EXPECT_EQ(std::pair(shortTest, extendedTest), std::pair(120, 225));
    large.controller.identity.extendedSelfTestMinutes = 10;
    ASSERT_EQ(test->GetExpectedTime(&shortTest, &extendedTest), 1);
    EXPECT_EQ(extendedTest, 600);
}

TEST_P(NvmeSelfTest, LeavesItsOutputsAloneWhenTheDriveIsGone) {
    const auto test = Create<IKivDevSmartSelfTest>(drive);
    ASSERT_EQ(test->Execute(1), 1);
    drive.Unplug();

    uint8_t value = 99;
    EXPECT_EQ(test->GetProgPercentage(&value), 6);
    EXPECT_EQ(test->GetLatestExeStatus(&value), 6);
    EXPECT_EQ(value, 99);
    EXPECT_FALSE(test->IsTestInProgress());
    EXPECT_EQ(test->AbortTest(), 6);
}

using TunnelSelfTest = NvmeTest;

TEST_F(TunnelSelfTest, BelievesOnlyAStatusThatConfirmsItsRequest) {
    auto& drive = AddDrive();
    const auto test = Create<IKivDevSmartSelfTest>(drive);
    ASSERT_EQ(test->Execute(7), 1);
    EXPECT_THAT(Cdbs(drive), ElementsAre(FromHex("B5 FE 00 31 00 00 00 00 00 40 00 00"),
                                         FromHex("A2 FE 00 02 00 00 00 00 00 10 00 00")));
    EXPECT_EQ(drive.Received(sim::snt::kSecurityOut).at(0).data, Padded("02 00 00 00 FF FF FF FF", 64));

    const std::pair<const char*, const char*> cases[] = {
        {"1A 00 00 00 81 00 31 00", "Command status is not okay, 0x1a"},
        {"01 00 00 00 82 00 31 00", "Last command is not send request"},
        {"01 00 00 00 81 00 06 00", "Unexpected command, last request is not self test start, 0x6"},
    };
    for (const auto& [status, line] : cases) {
        drive.tunnel.forcedStatus = FromHex(status);
        EXPECT_EQ(test->Execute(0), 2);
        EXPECT_THAT(Logged(), HasSubstr(line));
    }

    uint8_t value = 99;
    drive.tunnel.forcedStatus = FromHex("01 00 00 00 81 00 31 00");
    EXPECT_EQ(test->GetLatestExeStatus(&value), 2);
    EXPECT_THAT(Logged(), HasSubstr("last request is not GetLogPage, 0x31"));
    drive.tunnel.forcedStatus = FromHex("04 00 00 00 81 00 06 00");
    EXPECT_EQ(test->GetProgPercentage(&value), 9);
    EXPECT_EQ(test->GetLatestExeStatus(&value), 2);
    EXPECT_EQ(value, 99);
}

TEST_F(TunnelSelfTest, KeepsEachRequestWithItsStatusAcrossThreads) {
    auto& drive = AddDrive();
    const auto aborting = Create<IKivDevSmartSelfTest>(drive);
    const auto polling = Create<IKivDevSmartSelfTest>(drive);
    drive.SetSpeed(100us);

    const std::jthread other([&] {
        for (int i = 0; i < 50; ++i) EXPECT_EQ(aborting->AbortTest(), 1);
    });
    uint8_t percent = 0;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(polling->GetProgPercentage(&percent), 1);
}

}  // namespace
}  // namespace ostrivan::test
