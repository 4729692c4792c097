#include <optional>

#include "linux/ata/ata_secure_erase.h"
#include "linux/exceptions.h"
#include "tests/linux/support/tool_fixture.h"

namespace ostrivan {
namespace {

using sim::SataDrive;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr bool kFixed = true;
constexpr bool kDescriptor = false;
constexpr char kPassword[] = "0123456789abcdefghijklmnopqrstuv";

class AtaErase : public ToolFixture {
protected:
    AtaErase() { setenv("OSTRIVAN_ATA_MASTER_PASSWORD", kPassword, 1); }

    SataDrive& NewDrive() { return computer.AddSata("sda", "X1 500GB", "A"); }

    static Bytes Cdb(const char* head, const char* tail) { return FromHex(head) + Bytes(10) + FromHex(tail); }

    static Bytes Block(const char* controlWord, const char* identifier = "") {
        return ZeroPadded(FromHex(controlWord) + FromText(kPassword) + FromHex(identifier), 512);
    }
};

TEST_F(AtaErase, SendsTheExactSequenceInBothSenseFormats) {
    for (bool format : {kDescriptor, kFixed}) {
        auto& drive = NewDrive();
        drive.fixedSense = format;

        EXPECT_EQ(Run(kEraseFirstDrive), 0);
        const auto identify = FieldsAre(FromHex("85 08 0E 00 00 00 01 00 00 00 00 00 00 00 EC 00"), IsEmpty(), 15'000);
        EXPECT_THAT(drive.received, ElementsAre(identify, identify,
                                                FieldsAre(Cdb("85 0A 06", "40 F1 00"), Block("01 01", "01 00"), 15'000),
                                                FieldsAre(Cdb("85 06 20", "40 F3 00"), IsEmpty(), 15'000),
                                                FieldsAre(Cdb("85 0A 06", "40 F4 00"), Block("01 00"), 120'000),
                                                FieldsAre(Cdb("85 0A 06", "40 F6 00"), Block("01 00"), 15'000)));
        EXPECT_FALSE(drive.hasData);
    }
}

TEST_F(AtaErase, NeverGivesTheEraseLessTimeThanTheDriveAsksFor) {
    const std::pair<uint16_t, uint32_t> cases[] = {
        {0x0000, 61'080'000}, {0x8000, 61'080'000},    {0x00FF, 61'080'000},    {0x7F02, 240'000},
        {0x80FF, 30'600'000}, {0xFFFE, 3'931'920'000}, {0xFFFF, 4'294'967'295},
    };
    for (const auto& [word, milliseconds] : cases) {
        auto& drive = NewDrive();
        drive.eraseTimeWord = word;
        EXPECT_EQ(Run(kEraseFirstDrive), 0);
        EXPECT_EQ(drive.received.at(4).timeoutMs, milliseconds) << word;
    }
}

TEST_F(AtaErase, RefusesAnUnsupportedOrLockedDriveBeforeAnySecurityCommand) {
    auto& drive = NewDrive();
    drive.locked = true;
    EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
    ExpectErrorScreen(30, "  The selected drive is encrypted.");
    EXPECT_EQ(log, "[ExecuteImp] Selected device is locked.\n[Execute] Selected device is encrypted.\n");

    drive.frozen = true;
    drive.securitySupported = false;
    EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
    ExpectErrorScreen(23, "  Secure Erase not supported on selected SSD.");
    EXPECT_EQ(drive.opcodes, FromHex("EC EC"));
}

TEST_F(AtaErase, StopsAtARejectedStepAndDisablesAPasswordThatWasSet) {
    const struct {
        uint8_t rejected;
        const char* sent;
        int error;
        const char* line;
        std::string step;
    } cases[] = {
        {0xF1, "EC EC F1", 27, "  Unable to set the password. Try again.", "SecuritySetPassword"},
        {0xF3, "EC EC F1 F3 F6", 28, "  Secure Erase preparation failed. Try again.", "SecurityErasePrepare"},
        {0xF4, "EC EC F1 F3 F4 F6", 29, "  Secure Erase failed. Try again.", "SecurityEraseUnit"},
    };
    for (const auto& test : cases) {
        auto& drive = NewDrive();
        drive.faults[test.rejected] = SataDrive::Sense(kFixed, 0x0B, 0x51, 0x04);

        EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
        ExpectErrorScreen(test.error, test.line);
        EXPECT_EQ(drive.opcodes, FromHex(test.sent));
        EXPECT_EQ(log, "[CheckFisAndThrow] Abort bit is set.\n[" + test.step + "] Abort bit is set.\n" +
                           "[Execute] Abort bit is set.\n");
    }
}

TEST_F(AtaErase, TakesNoDoubtfulAnswerForACompletedErase) {
    const Bytes good = SataDrive::Sense(kDescriptor, 0x01, 0x50, 0).sense;
    const std::pair<SataDrive::Reply, const char*> cases[] = {
        {{.ioctlResult = -1, .sense = good}, "[SendAtaImp] Failed to ioctl.\n[SecurityEraseUnit] ioctl failed."},
        {{.hostStatus = 0x03, .sense = good}, "[SendAtaImp] Driver status error."},
        {{.driverStatus = 0x06, .sense = good}, "[SendAtaImp] Driver status error."},
        {{.scsiStatus = 0x08, .sense = good}, "[SendAtaImp] Driver status error."},
        {{.driverStatus = 0, .scsiStatus = 0, .resid = 512}, "[SendAtaImp] Transfer incomplete."},
        {{.resid = 1, .sense = good}, "[SendAtaImp] Transfer incomplete."},
        {{.sense = FromHex("73 01")}, "[ParseSenseData] Unexpected response code."},
        {{.sense = FromHex("72 01 00 1D 000000 0D 09 0C")}, "[ParseDescriptorSenseToAtaRegs] Descriptor error."},
        {{.sense = FromHex("72 01 00 1D 000000 FF 00 0C")}, "[ParseDescriptorSenseToAtaRegs] Descriptor error."},
        {SataDrive::Sense(kDescriptor, 0x0B, 0x51, 0x04), "[SendAtaImp] Command aborted."},
        {SataDrive::Sense(kDescriptor, 0x05, 0x50, 0), "[SendAtaImp] Command aborted."},
        {SataDrive::Sense(kFixed, 0x0B, 0, 0), "[SendAtaImp] Command aborted."},
        {SataDrive::Sense(kFixed, 0x05, 0, 0), "[SendAtaImp] Command aborted."},
        // RECOVERED ERROR without the drive's registers.
        {{.sense = FromHex("70 00 01 00000000 0A 00000000 00 00")}, "[SendAtaImp] Command aborted."},
        // As Linux 6.1 reports a rejected command: the registers stand at byte 8, not at byte 3.
        {{.sense = FromHex("70 00 0B 00000000 0A 04 41 40 00")}, "[SendAtaImp] Command aborted."},
        {SataDrive::Sense(kDescriptor, 0x03, 0xD1, 0x40), "[CheckFisAndThrow] Error bit is set."},
        {SataDrive::Sense(kFixed, 0x01, 0x80, 0), "[CheckFisAndThrow] Busy bit is set."},
    };
    for (const auto& [reply, firstLine] : cases) {
        NewDrive().faults[0xF4] = reply;
        EXPECT_EQ(Run(kEraseFirstDrive), kFailed) << firstLine;
        ExpectErrorScreen(29, "  Secure Erase failed. Try again.");
        EXPECT_THAT(log, StartsWith(firstLine));
    }
}

TEST_F(AtaErase, ErasesADriveThatEndsADataInWithDrqStillSet) {
    for (bool format : {kDescriptor, kFixed}) {
        auto& drive = NewDrive();
        drive.fixedSense = format;
        drive.endsDataInWithDrq = true;

        EXPECT_EQ(Run(kEraseFirstDrive), 0);
        EXPECT_EQ(drive.opcodes, FromHex("EC EC F1 F3 F4 F6"));
        EXPECT_FALSE(drive.hasData);
    }
}

TEST_F(AtaErase, ReadsTheRegistersOfACommandWithoutDataFromItsSense) {
    const std::pair<SataDrive::Reply, const char*> cases[] = {
        {{.driverStatus = 0, .scsiStatus = 0}, "[ParseSenseData] Unexpected response code."},
        {{.sense = FromHex("70 00 01 00000000 0A 00000000 00 00")}, "[SendAtaImp] Command aborted."},
        {SataDrive::Sense(kFixed, 0x01, 0x51, 0x04), "[CheckFisAndThrow] Abort bit is set."},
    };
    for (const auto& [reply, firstLine] : cases) {
        auto& drive = NewDrive();
        drive.faults[0xF3] = reply;
        EXPECT_EQ(Run(kEraseFirstDrive), kFailed) << firstLine;
        ExpectErrorScreen(28, "  Secure Erase preparation failed. Try again.");
        EXPECT_THAT(log, StartsWith(firstLine));
        EXPECT_EQ(drive.opcodes, FromHex("EC EC F1 F3 F6"));
    }
}

// Between the list and the confirmation, another disk may take the node: by the ATA command set a disk is its World
// Wide Name, and one disk answers alike each time.
TEST_F(AtaErase, ErasesNothingOnANodeNowHeldByAnotherDisk) {
    using Name = std::optional<uint64_t>;
    constexpr uint64_t kName = kWorldWideName;
    const struct {
        const char* serial;
        Name listed;
        Name now;
        const char* serialNow;
        bool erased;
    } cases[] = {
        {"A", kName, kName + 1, "A", false},  // the same model and serial number, another disk
        {"A", kName, kName, "A", true},
        {"A", kName, kName, "B", false},         // not the serial number that the user confirmed
        {"A", kName, std::nullopt, "A", false},  // a disk always answers with its name, or never
        {"A", std::nullopt, kName, "A", false},
        {"    ", std::nullopt, std::nullopt, "    ", true},  // nothing tells it from the one that was listed
        {"    ", kName, std::nullopt, "    ", false},
        {"    ", kName, kName + 1, "    ", false},
    };
    for (const auto& test : cases) {
        computer.nodes.clear();
        auto& disk = computer.AddSata("sda", "X1 500GB", test.serial);
        disk.worldWideName = test.listed;
        disk.beforeOpen = [&disk, &test] {
            if (disk.opens == 1) {
                disk.worldWideName = test.now;
                disk.serial = test.serialNow;
            }
        };

        EXPECT_EQ(Run(kEraseFirstDrive), test.erased ? 0 : kFailed) << &test - cases;
        if (test.erased) {
            EXPECT_FALSE(disk.hasData);
        } else {
            ExpectErrorScreen(31, "  The selected drive is no longer the one that was listed.");
            EXPECT_EQ(log, "[ExecuteImp] Selected device has changed.\n[Execute] Selected device has changed.\n");
            EXPECT_EQ(disk.opcodes, FromHex("EC EC"));
            EXPECT_TRUE(disk.hasData);
        }
    }
}

TEST_F(AtaErase, IsCompleteEvenIfTheDriveRejectsDisablePassword) {
    NewDrive().faults[0xF6] = SataDrive::Sense(kDescriptor, 0x0B, 0x51, 0x04);
    EXPECT_EQ(Run(kEraseFirstDrive), 0);
}

TEST_F(AtaErase, SendsNothingWithAPasswordSettingOfTheWrongLength) {
    setenv("OSTRIVAN_ATA_MASTER_PASSWORD", "short-secret", 1);
    auto& drive = NewDrive();

    EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
    ExpectErrorScreen(27, "  Unable to set the password. Try again.");
    EXPECT_THAT(
        log, StartsWith("[SetPassword] Data size should be 32bytes\n[SecuritySetPassword] Data size should be 32\n"));
    EXPECT_THAT(log + screen, testing::Not(HasSubstr("short-secret")));
    EXPECT_EQ(drive.opcodes, FromHex("EC EC"));
}

TEST_F(AtaErase, CommandsOutsideTheEraseSequenceWorkToo) {
    auto& drive = NewDrive();
    ATACmd_Security commands(std::make_unique<ATADevXfer>("/dev/sda"));
    const ATAFeat_SecureErase feature(nullptr);

    commands.SetPassword(FromText(kPassword), ATACmd_Security::eUser, ATACmd_Security::eMaximum, 7);
    EXPECT_EQ(drive.received.back().dataOut, Block("00 00"));

    drive.locked = true;
    EXPECT_THAT([&] { feature.SecurityUnlock(commands, ATACmd_Security::eMaster); },
                testing::Throws<FeatException>(testing::Field(&FeatException::error, 25)));
    feature.SecurityUnlock(commands, ATACmd_Security::eUser);
    EXPECT_FALSE(drive.locked);

    EXPECT_EQ(commands.ReadNativeMaxAddressExt(), 0x060504030201U);
    EXPECT_EQ(ATACmd_Security::CalculateEraseTimeOut(0, 122'880), 2U);
    EXPECT_EQ(ATACmd_Security::CalculateEraseTimeOut(254, 0), 30'780U);
}

TEST(AtaTransport, SendsTheUpperRegistersOnlyForA48BitCommand) {
    AtaRegs regs{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x4B, 0x25};
    EXPECT_EQ(ATADevXfer::MakeScsiCdbFromAtaRegs(regs, false, true),
              FromHex("85 08 0E 0001 0002 0003 0004 0005 4B 25 00"));
    EXPECT_EQ(ATADevXfer::GetLbaFromAtaRegs(regs), 0x0B050403U);

    regs.isExt = true;
    EXPECT_EQ(ATADevXfer::MakeScsiCdbFromAtaRegs(regs, false, true),
              FromHex("85 09 0E 0601 0702 0803 0904 0A05 4B 25 00"));
    EXPECT_EQ(ATADevXfer::GetLbaFromAtaRegs(regs), 0x0A0908050403U);
}

}  // namespace
}  // namespace ostrivan
