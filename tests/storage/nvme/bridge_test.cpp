// The NVMe command classes that work through the portable drive's USB bridge.
#include "interfaces/storage/device_info.h"
#include "interfaces/storage/smart_info.h"
#include "sim/nvme/bridge_drive.h"
#include "tests/storage/nvme/nvme_test.h"

namespace ostrivan::test {
namespace {

class NvmeBridge : public NvmeTest {
protected:
    sim::NvmeBridgeDrive& drive = computer.Add<sim::NvmeBridgeDrive>(
        sim::DriveSetup{.model = "ABC 123", .capacity = 4096 * 1000, .sectorSize = 4096});
};

TEST_F(NvmeBridge, IdentifiesTheDriveAndTheBridge) {
    drive.controller.lbaFormat = 1;
    const auto info = Create<IKivDevInfo>(drive);

    ASSERT_EQ(info->Execute(), 1);
    EXPECT_STREQ(info->GetBBVersion(), "210a05");

    EXPECT_STREQ(info->GetModelFamily(), "ABC");
    EXPECT_EQ(info->GetLogicalSectorSize(), 4096u);
    EXPECT_THAT(Cdbs(drive), ElementsAre(Padded("E6 06 00 01", 16), Padded("E6 06", 16), FromHex("E4 07 00 07 F0 00")));
}

TEST_F(NvmeBridge, KeepsItsRecordWhenTheBridgeRefuses) {
    const auto info = Create<IKivDevInfo>(drive);
    ASSERT_EQ(info->Execute(), 1);

    drive.Inject({.on = sim::bridge::kIdentify});
    EXPECT_EQ(info->Execute(), 6);
    EXPECT_THAT(Logged(), HasSubstr("exception, code: 3,"));

    // Status GOOD, and sense data that claims more descriptors than a sense buffer holds.
    drive.OnScsi(sim::bridge::kIdentify.code, [](sim::ScsiCommand& command) {
        command.sense = FromHex("F2 05 20 00 00 00 00 FF");
        return true;
    });
    EXPECT_EQ(info->Execute(), 6);
    EXPECT_THAT(Logged(), HasSubstr("Status is not ok, sense key: 5"));
    EXPECT_STREQ(info->GetModelName(), "ABC 123");
}

TEST_F(NvmeBridge, ReadsTheHealthLogInThreePhases) {
    const auto smart = Create<IKivDevSMARTInfo>(drive);

    ASSERT_EQ(smart->Execute(), 1);

    EXPECT_EQ(smart->GetRowCount(), 25);
    EXPECT_EQ(smart->GetTemperature(), 40);
    EXPECT_THAT(Cdbs(drive), ElementsAre(testing::_, FromHex("EA 56 80 00 01 00 00 00 00 00 00 00 00 40 00 00"),
                                         FromHex("EB 56 81 00 01 00 00 00 00 00 00 00 10 00 00 00"),
                                         FromHex("EB 56 82 00 01 00 00 00 00 00 00 00 00 10 00 00")));
    Bytes entry = Padded("02 00 00 00 FF FF FF FF", 64);
    ByteWriter(entry).Le32(40, 0x03FF0002);
    EXPECT_EQ(drive.Received(sim::bridge::kOutbound).at(0).data, entry);
}

TEST_F(NvmeBridge, HasNoHealthLogWhenAPhaseOrTheCommandFails) {
    const auto smart = Create<IKivDevSMARTInfo>(drive);
    for (const int request : {2, 3, 4}) {
        drive.ForgetReceived();
        drive.Inject({.nth = request});
        EXPECT_EQ(smart->Execute(), 2);
        EXPECT_EQ(drive.RequestCount(), request);
    }

    drive.controller.CompleteWith(sim::nvme::kGetLogPage, {0, 1});
    EXPECT_EQ(smart->Execute(), 2);
    EXPECT_THAT(Logged(), HasSubstr("Not expected status code"));
}

}  // namespace
}  // namespace ostrivan::test
