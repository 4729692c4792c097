#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "sim/ata/sata_drive.h"
#include "sim/disk_service.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/volume.h"
#include "tests/features/psid_revert/revert_fixture.h"
#include "tests/support/hidden_file.h"

namespace ostrivan::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr sim::Opcode kSecurityIn{sim::Protocol::kScsi, 0xA2};
constexpr sim::Opcode kSecurityOut{sim::Protocol::kScsi, 0xB5};
const std::string kPsid = sim::OpalDevice::kPsid;

Bytes Message(const std::string& hex) {
    Bytes message = FromHex(hex);
    message.resize(512);
    return message;
}

class InternalRevert : public RevertTest {
protected:
    sim::NvmeDrive& AddTcgDrive(sim::NvmeDriver driver = sim::NvmeDriver::kInbox) {
        auto& added = computer.Add<sim::NvmeDrive>(sim::DriveSetup{}, driver);
        added.security.opal.EnableLocking("forgotten");
        PutData(added);
        return added;
    }

    sim::NvmeDrive& drive = AddTcgDrive();
    sim::DiskService& diskService = computer.Component<sim::DiskService>();
};

TEST_F(InternalRevert, RevertsATcgDriveWithFourMessages) {
    Start(L"Nelvo.dll");
    EXPECT_EQ(AskText(R"({"PR_CMD_TYPE":1,"PR_DISK_INDEX":0})"),
              "{\"PR_DISK_INDEX\":255,\"PR_SUPPORT\":1,\"RESP_TYPE\":1}\n");
    EXPECT_EQ(Revert(drive, ToLower(kPsid) + "-beyond-32"), kReverted);

    const auto sent = drive.Received(kSecurityOut);
    ASSERT_THAT(sent, SizeIs(4));
    EXPECT_EQ(sent[0].data, Message("1004 0000 00000002"));
    EXPECT_EQ(sent[1].data, Message("00000000 1004 0000 00000000 00000000 00000080"
                                    "00000000 00000000 00000000 0000 0000 00000000 00000068"
                                    "000000000000 0000 0000005A"
                                    "F8 A8 00000000000000FF A8 000000000000FF02 F0 8100 A8 0000020500000001 01"
                                    "F2 8100 D020" +
                                    ToHex(ByteView::Of(kPsid)) + "F3 F2 8103 A8 000000090001FF01 F3 F1 F9 F0000000F1"));
    EXPECT_EQ(sent[2].data, Message("00000000 1004 0000 00000000 00000000 00000040"
                                    "00001001 00000000 00000002 0000 0000 00000000 00000028"
                                    "000000000000 0000 0000001B"
                                    "F8 A8 0000020500000001 A8 0000000600000202 F0 F1 F9 F0000000F1"));
    EXPECT_EQ(sent[3].data, sent[0].data);

    EXPECT_FALSE(HasData(drive));
    EXPECT_EQ(Support(drive), 0);
    EXPECT_EQ(diskService.refreshes, 1);
    EXPECT_THAT(drive.Received({sim::Protocol::kControl, IOCTL_DISK_GET_DRIVE_LAYOUT_EX}), SizeIs(1));
    EXPECT_THAT(ToUpper(Logged()), Not(HasSubstr(kPsid)));
}

TEST_F(InternalRevert, RevertsOnTheMakersDriverAndWhateverBecomesOfTheRefresh) {
    auto& native = AddTcgDrive(sim::NvmeDriver::kMaker);
    diskService.available = false;
    Start(L"Nelvo.dll");
    ASSERT_EQ(Support(native), 1);
    EXPECT_EQ(Revert(native, kPsid), kReverted);
    EXPECT_FALSE(HasData(native));
    EXPECT_TRUE(HasData(drive));
    EXPECT_THAT(Logged(), HasSubstr("RefreshDiskAfterPR() - Failed to refresh disk, physicaldrive 1"));
}

TEST_F(InternalRevert, RevertsAClass0DriveWithOneCommand) {
    auto& class0 = computer.Add<sim::NvmeDrive>();
    class0.security.passwordStatus = sim::NvmeSecurity::kPasswordLocked;
    class0.security.opal.psid = "ABC123";
    Start(L"Nelvo.dll");
    ASSERT_EQ(Support(class0), 1);
    EXPECT_EQ(Revert(class0, "abc124"), Failed(2));
    EXPECT_EQ(Revert(class0, "abc123"), kReverted);

    const sim::Command sent = class0.Received(kSecurityOut).at(1);
    EXPECT_EQ(sent.block, FromHex("B5 F2 00 00 00 00 00 00 00 20 00 00"));
    EXPECT_EQ(ByteView(sent.data).Text(), "ABC123" + std::string(26, '\0'));
}

TEST_F(InternalRevert, AWrongPsidErasesNothingAndCanBeCorrected) {
    Start(L"Nelvo.dll");
    ASSERT_EQ(Support(drive), 1);
    for (const char* psid : {"AB-C", "AB C", "AB\xC3\x84"}) EXPECT_EQ(Revert(drive, psid), Failed(3));
    EXPECT_THAT(drive.Received(kSecurityOut), IsEmpty());

    EXPECT_EQ(Revert(drive, "WRONG"), Failed(2));
    ASSERT_THAT(drive.Received(kSecurityOut), SizeIs(2));
    EXPECT_EQ(ByteView(drive.Received(kSecurityOut)[1].data).Text(93, 32), "WRONG" + std::string(27, '\xFF'));
    EXPECT_TRUE(HasData(drive));
    EXPECT_EQ(Revert(drive, kPsid), kReverted);
}

TEST_F(InternalRevert, ReachesOnlyTheDriveThatWasCheckedLast) {
    auto& other = AddTcgDrive();
    Start(L"Nelvo.dll");
    EXPECT_EQ(Revert(drive, kPsid), Failed(0));
    ASSERT_EQ(Support(drive), 1);
    EXPECT_EQ(Revert(other, kPsid), Failed(0));

    drive.Unplug();
    service.Scan();
    ASSERT_EQ(service.IndexOf(other), 0) << "the index that was checked";
    EXPECT_EQ(Revert(other, kPsid), Failed(0));
    EXPECT_EQ(other.RequestCount(), 0);
    EXPECT_TRUE(HasData(drive) && HasData(other));
}

TEST_F(InternalRevert, NeverReachesTheSystemDisk) {
    Start(L"Nelvo.dll");
    ASSERT_EQ(Support(drive), 1);
    sim::AddVolume(drive, {.letter = L'C'});
    service.Scan();
    EXPECT_EQ(Support(drive), 2);
    EXPECT_EQ(Revert(drive, kPsid), kNotCarriedOut);
    EXPECT_EQ(drive.RequestCount(), 0);
}

TEST_F(InternalRevert, SucceedsOnlyOnceTheDriveReportsItsSecurityOff) {
    Start(L"Nelvo.dll");
    ASSERT_EQ(Support(drive), 1);
    drive.security.opal.RefuseExchange(2);
    EXPECT_EQ(Revert(drive, kPsid), Failed(0));

    drive.Inject({.on = kSecurityIn, .nth = 5, .times = sim::kForever});
    EXPECT_EQ(Revert(drive, kPsid), Failed(2));
    EXPECT_THAT(Logged(), HasSubstr("Failed to Security status"));
}

TEST_F(InternalRevert, SendsNoRevertAfterAFailedOrGarbledStep) {
    Start(L"Nelvo.dll");
    ASSERT_EQ(Support(drive), 1);
    const sim::Fault faults[] = {{.on = kSecurityOut},
                                 {.on = kSecurityIn},
                                 {.on = kSecurityOut, .nth = 2},
                                 {.on = kSecurityIn, .nth = 2},
                                 {.effect = sim::Effect::kGarbage, .on = kSecurityIn, .nth = 2}};
    for (const sim::Fault& fault : faults) {
        drive.ForgetReceived();
        drive.Inject(fault);
        EXPECT_EQ(Revert(drive, kPsid), Failed(2));
        EXPECT_THAT(drive.Received(kSecurityOut), SizeIs(fault.nth));
    }
    EXPECT_TRUE(HasData(drive));
}

TEST_F(InternalRevert, OffersNothingForASataDriveOrAnUnknownDisk) {
    auto& sata = computer.Add<sim::SataDrive>();
    sata.security.opal->EnableLocking("forgotten");
    Start(L"Nelvo.dll");
    EXPECT_EQ(Support(sata), 0);
    EXPECT_EQ(Revert(sata, kPsid), Failed(0));
    EXPECT_EQ(Ask(R"({"PR_CMD_TYPE":1,"PR_DISK_INDEX":9})")["PR_SUPPORT"], 0);
    EXPECT_EQ(AskText(R"({"PR_CMD_TYPE":2,"PR_DISK_INDEX":9})"), kNotCarriedOut);
}

TEST_F(InternalRevert, WhatCannotBeCarriedOutGetsTheErrorReply) {
    const HiddenFile hidden(L"Quellis.dll");
    Start(L"Nelvo.dll");
    for (const char* request : {"{}", "no JSON", R"({"PR_CMD_TYPE":4})", R"({"PR_CMD_TYPE":2,"PR_DISK_INDEX":"0"})"}) {
        EXPECT_EQ(Send(request), 2);
        EXPECT_EQ(replies.NextText(), kNotCarriedOut);
    }
    EXPECT_FALSE(service.Arbiter().IsBusy(features::kPsidRevert.guid));
    EXPECT_EQ(AskText(R"({"PR_CMD_TYPE":1})"), kNotCarriedOut);
    EXPECT_EQ(Revert(drive, kPsid), kNotCarriedOut);
}

}  // namespace
}  // namespace ostrivan::test
