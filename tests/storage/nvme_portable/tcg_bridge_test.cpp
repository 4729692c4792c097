// What the TCG drive's bridge does: fingerprints, the shadow area, firmware and its own maintenance.
#include "interfaces/storage/device_info.h"
#include "interfaces/storage/smart_info.h"
#include "tests/storage/nvme_portable/portable_fixture.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr uint32_t kMiB = 1 << 20;

class TcgBridge : public PortableTest<sim::TcgPortableDrive> {
protected:
    // Returns the latest command with this opcode; there must have been one since the last Open.
    sim::Command Last(uint8_t opcode) const { return drive.Received(sim::Opcode{sim::Protocol::kScsi, opcode}).back(); }

    std::array<sim::tcg::Authority, 4>& users = drive.opal.tables.users;
};

TEST_F(TcgBridge, EnrolsNamesAndRemovesAFingerprint) {
    drive.SetPassword("pw");
    auto ssd = Open(true);
    EXPECT_EQ(ssd->BeginToEnrollFingerprint(2), 1);
    // The slot number travels as four little-endian bytes, which is why slot 2 arrives as 02 00 00
    // 00 and the block announces a length of 4.
    EXPECT_EQ(Last(0xB5).block, FromHex("B5 F0 0001 0000 00000004 0000"));
    EXPECT_EQ(Last(0xB5).data, FromHex("02000000"));
    // The reader reports 65 while it is still at work and 64 on the next query. The call itself
    // returns 1 both times; progress is told through the status alone.
    for (const int expected : {65, 64}) {
        int status = 0;
        EXPECT_EQ(ssd->GetFingerprintEnrollStatus(&status), 1);
        EXPECT_EQ(status, expected);
    }
    EXPECT_EQ(ssd->SetFingerprintInfo(2, "Left thumb"), 1);

    // Names and slots are read when an object is opened, so a new one shows that the name was
    // stored on the drive and not just kept in memory.
    ssd = Open(true);
    uint8_t enrolled = 0;
    EXPECT_EQ(ssd->GetFingerprintStatus(2, &enrolled), 1);
    EXPECT_EQ(enrolled, 1);
    EXPECT_EQ(ssd->GetFingerprintCount(), 1);
    EXPECT_STREQ(ssd->GetFingerprintName(2), "Left thumb");
    // Slots run from 0 to 3. Asking for the name of slot 4 gives an empty string, not null.
    EXPECT_STREQ(ssd->GetFingerprintName(4), "");
    // An object opened without fingerprint support counts none, although the print is still on the
    // drive.
    EXPECT_EQ(Open(false)->GetFingerprintCount(), 0);

    EXPECT_EQ(ssd->CancelToEnrollFingerprint(), 1);
    EXPECT_EQ(Last(0xB5).block, FromHex("B5 F0 0005 0000 00000200 0000"));
    // Cancelling must not cost a print whose enrolment has already finished.
    EXPECT_TRUE(drive.reader.prints[2]);
    EXPECT_EQ(ssd->RemoveFingerprint(2), 1);
    EXPECT_FALSE(drive.reader.prints[2]);
}

TEST_F(TcgBridge, ReadingTheStatusNamesSlotsInUseAndClearsFreeOnes) {
    users[0].name = "stale";
    users[2].enabled = 1;
    // Open calls CheckStatus, which also writes: a free slot loses its leftover name and a used
    // slot without one gets a default. The default counts from 1, so slot 2 becomes "Fingerprint
    // 3".
    const auto ssd = Open(true);
    EXPECT_EQ(users[0].name, "");
    EXPECT_EQ(users[2].name, "Fingerprint 3");
    EXPECT_STREQ(ssd->GetFingerprintName(0), "");
    EXPECT_STREQ(ssd->GetFingerprintName(2), "Fingerprint 3");
}

TEST_F(TcgBridge, GivesUpOnAReaderThatStaysBusy) {
    // The reader keeps answering 65, so the removal never completes. 150 queries over 15 seconds
    // make one every 100 ms, counted on the simulated clock without real waiting.
    drive.reader.afterRemove = {65};
    EXPECT_EQ(Open(true)->RemoveFingerprint(0), 2);
    EXPECT_THAT(drive.Received(kSecurityIn), SizeIs(150));
    EXPECT_EQ(computer.clock.Paused(), 15s);
    EXPECT_THAT(Logged(), HasSubstr("Timeout"));
}

TEST_F(TcgBridge, TheFingerprintsGoWithThePasswordButNotBeforeIt) {
    drive.SetPassword("pw");
    drive.AddFingerprint(0, "one");
    drive.AddFingerprint(2, "three");
    EXPECT_EQ(Open(true)->DeletePassword("wrong"), 2);
    const auto ssd = Open(true);
    // Emptied so that index 13 below is the fourteenth exchange of this call, matching the number
    // given to RefuseExchange. The check on it fails if a changed sequence moves the commit
    // elsewhere.
    drive.opal.exchanges.clear();
    drive.opal.RefuseExchange(14);  // the commit
    EXPECT_EQ(ssd->DeletePassword("pw"), 2);
    EXPECT_EQ(drive.opal.exchanges.at(13).request, sim::OpalDevice::Request::Commit);
    // Prints are removed only after the commit. Removing them earlier would lose them although the
    // password stays in force.
    EXPECT_THAT(drive.reader.prints, ElementsAre(true, false, true, false));

    // The refused removal belongs to slot 0, whose print therefore remains, while slot 2 is still
    // cleared. The password is already gone by then, so the call reports success and just logs the
    // failure.
    drive.Inject({.effect = sim::Effect::kReject, .on = sim::portable::VendorCommand(0xF0, 2)});
    EXPECT_EQ(Open(true)->DeletePassword("pw"), 1);
    EXPECT_THAT(Logged(), HasSubstr("Failed to remove fingerprint"));
    EXPECT_THAT(drive.reader.prints, ElementsAre(true, false, false, false));
    // The user entries are reset as part of the password's removal, even for the slot whose print
    // could not be removed.
    EXPECT_THAT(users, testing::Each(sim::tcg::Authority{}));
}

TEST_F(TcgBridge, ReplacesTheShadowImageAndCallsItValidOnlyAtTheEnd) {
    const auto ssd = Open();
    std::optional<uint8_t> validAtBegin;
    drive.Observe([&](const sim::Command& command) {
        // Byte 3 of the data store is the mark for a valid image. It is read when the first begin
        // command arrives, which shows that it was cleared before the bridge started to replace
        // the image.
        if (command.opcode == BridgeCommand(3) && !validAtBegin) validAtBegin = drive.opal.tables.dataStore[3];
    });
    ASSERT_EQ(ssd->ShadowAreaBegin(161 * kMiB - 1, 1), 1);
    // The observer refers to local variables of this test, so it must be gone before they are.
    drive.Observe(nullptr);
    EXPECT_EQ(validAtBegin, 0);
    EXPECT_EQ(Last(0xB5).block, FromHex("B5 FD 0003 0000 00000200 0000"));
    // The size is sent in whole MiB, rounded down, in little-endian order: one byte less than 161
    // MiB gives 160, or 0xA0.
    EXPECT_EQ(Slice(Last(0xB5).data, 16, 17), FromHex("A0000000 000000000000000000000000 01"));

    const Bytes image = RandomBytes(kMiB);
    const auto chunkSize = static_cast<uint32_t>(ssd->GetMaxTransferSize());
    ASSERT_EQ(chunkSize, 0x8000u);
    ASSERT_EQ(ssd->ShadowAreaBegin(kMiB, 1), 1);
    for (uint32_t offset = 0; offset < kMiB; offset += chunkSize) {
        // A new buffer for each chunk, because the write may change the one it receives.
        Bytes chunk = Slice(image, offset, chunkSize);
        ASSERT_EQ(ssd->ShadowAreaWrite(offset, chunk), 1);
    }
    EXPECT_EQ(ssd->ShadowAreaEnd(), 1);
    EXPECT_EQ(ssd->ShadowAreaVerify(kMiB), 1);
    // All data are written and verified at this point, yet the image does not count as valid until
    // ShadowAreaFinish has stored its version record.
    EXPECT_FALSE(Open()->IsImageValid());

    // 456 bytes is the longest trailer accepted; the refusal test tries 457.
    const Bytes trailer = RandomBytes(456, 2);
    EXPECT_EQ(ssd->ShadowAreaFinish(FromHex("56 00000102 0000 56"), trailer), 1);
    EXPECT_EQ(drive.shadow.image, image);
    EXPECT_EQ(drive.shadow.trailer, trailer);
    EXPECT_TRUE(Open()->IsImageValid());
    EXPECT_EQ(Open()->GetImageVersion(), 0x102u);
}

TEST_F(TcgBridge, LeavesTheShadowAreaOfADriveWithAPasswordAlone) {
    drive.SetPassword("pw");
    EXPECT_EQ(Open()->ShadowAreaBegin(kMiB, 1), 2);
    // The check for a password must come before the begin command, since that command starts
    // replacing the image.
    EXPECT_THAT(drive.Received(BridgeCommand(3)), IsEmpty());
}

TEST_F(TcgBridge, SendsFirmwareInThreePhasesAndJudgesTheCompletion) {
    const auto ssd = Open();
    const Bytes image = RandomBytes(0x30000);
    for (uint32_t offset = 0; offset < image.size(); offset += 0x10000) {
        ASSERT_EQ(ssd->FirmwareImageDownload(Slice(image, offset, 0x10000), offset), 1);
    }
    const Bytes entry = drive.Received(sim::nvme::kFirmwareDownload).back().block;
    // Both fields count in units of four bytes, and the length is stored less one. The last piece
    // of 0x10000 bytes gives 0x4000 - 1 = 0x3FFF, and its offset 0x20000 gives 0x8000.
    EXPECT_EQ(Slice(entry, 40, 8), FromHex("FF3F0000 00800000"));
    // Three pieces with three phases each make 9 requests.
    EXPECT_EQ(drive.RequestCount(), 9);
    EXPECT_EQ(ssd->FirmwareImageCommit(), 1);
    EXPECT_EQ(Slice(drive.Received(sim::nvme::kFirmwareCommit).back().block, 40, 4), FromHex("08000000"));
    EXPECT_EQ(drive.firmwareSlots.committedImage, image);

    // After a commit, the completion code 0x0B still counts as success, whereas 0x10 and 0x11 do
    // not.
    for (const auto& [code, expected] : {std::pair<uint8_t, int>{0x0B, 1}, {0x10, 2}, {0x11, 2}}) {
        drive.controller.CompleteWith(sim::nvme::kFirmwareCommit, {1, code});
        EXPECT_EQ(ssd->FirmwareImageCommit(), expected) << +code;
    }
    // The same code 0x0B is a failure when it answers a download, so the tolerance must stay
    // limited to the commit.
    drive.controller.CompleteWith(sim::nvme::kFirmwareDownload, {1, 0x0B});
    EXPECT_EQ(ssd->FirmwareImageDownload(Bytes(4096), 0), 2);
}

TEST_F(TcgBridge, MaintainsTheBridgeItself) {
    drive.maintenance.asicType = 0x1234;
    drive.controller.identity.vendorValue = 0x102;
    const auto ssd = Open();

    uint16_t type = 0;
    EXPECT_EQ(ssd->GetBridgeASICType(&type), 1);
    EXPECT_EQ(type, 0x1234);

    Bytes config(128);
    EXPECT_EQ(ssd->ReadBridgeConfig(config.data()), 1);
    EXPECT_EQ(config, drive.maintenance.config);
    // Changing the last of the 128 bytes shows that the whole block is written back and not just
    // its beginning.
    config[127] = 0xEE;
    EXPECT_EQ(ssd->WriteBridgeConfig(config.data()), 1);
    EXPECT_EQ(drive.maintenance.config, config);

    EXPECT_EQ(ssd->WriteBridgeFirmware({1, 2, 3}), 1);
    // The frame consists of the length in two little-endian bytes, the data, the byte 0x5A and a
    // sum of the data: 1 + 2 + 3 = 6.
    EXPECT_EQ(Last(0xE3).data, FromHex("0300 010203 5A 06"));
    // 0xFFFF is the most that the two-byte length can express. The refusal test sends one byte
    // more.
    EXPECT_EQ(ssd->WriteBridgeFirmware(RandomBytes(0xFFFF)), 1);
    EXPECT_EQ(ssd->Relink(), 1);
    EXPECT_EQ(drive.maintenance.relinks, 1);

    // Starts at 7 so that the failing call further down can be seen to write 0 and not leave an
    // old value behind.
    uint32_t rbuf = 7;
    EXPECT_EQ(ssd->GetRbuf(&rbuf), 1);
    EXPECT_EQ(rbuf, 0x102u);
    drive.Inject({});
    EXPECT_EQ(ssd->GetRbuf(&rbuf), 2);
    EXPECT_EQ(rbuf, 0u);
}

TEST_F(TcgBridge, RefusesWhatDoesNotFitBeforeSendingAnything) {
    uint8_t out[8] = {};
    // The sizes sit just outside what is accepted. 4098 bytes of firmware cannot be expressed in
    // units of four bytes, and a version record must have 8 bytes, neither 7 nor 9.
    ExpectRefusedUnsent({
        [](auto& ssd) { return ssd.BeginToEnrollFingerprint(4); },
        [](auto& ssd) { return ssd.RemoveFingerprint(-1); },
        [](auto& ssd) { return ssd.SetFingerprintInfo(4, "x"); },
        [&](auto& ssd) { return ssd.GetFingerprintStatus(0, out); },
        [](auto& ssd) { return ssd.ShadowAreaFinish(Bytes(7), {}); },
        [](auto& ssd) { return ssd.ShadowAreaFinish(Bytes(8), Bytes(457)); },
        [](auto& ssd) { return ssd.FirmwareImageDownload({}, 0); },
        [](auto& ssd) { return ssd.FirmwareImageDownload(Bytes(4098), 0); },
        [](auto& ssd) { return ssd.WriteBridgeFirmware({}); },
        [](auto& ssd) { return ssd.WriteBridgeFirmware(Bytes(0x10000)); },
        [&](auto& ssd) { return ssd.GetRandomKey(out); },
        [](auto& ssd) { return ssd.FactoryReset(0, 0); },
    });
}

TEST_F(TcgBridge, IdentifiesTheDriveInside) {
    const auto info = storage.Create<IKivDevInfo>(drive);
    ASSERT_EQ(info->Execute(), 1);
    EXPECT_EQ(info->GetModelName(), drive.model);
    EXPECT_THAT(info->GetSerialNumber(), testing::StartsWith(drive.serial));
    EXPECT_STREQ(info->GetModelFamily(), "Velmora");
    EXPECT_EQ(info->GetLogicalSectorSize(), 512u);
    EXPECT_EQ(info->GetTotalSectors(), drive.sectors.Count());
    EXPECT_STREQ(info->GetBBVersion(), "210a05");

    // With each request failing, the version getter returns null, and Execute returns 6, not the 2
    // used for a refusal by the controller.
    drive.Inject({.times = sim::kForever});
    EXPECT_EQ(info->GetBBVersion(), nullptr);
    EXPECT_EQ(info->Execute(), 6);
}

TEST_F(TcgBridge, ReadsSmartDataAndKeepsThemWhenTheLogFails) {
    drive.controller.health = {.kelvin = 313, .spare = 15, .dataUnitsWritten = 3, .powerCycles = 77};
    const auto smart = storage.Create<IKivDevSMARTInfo>(drive);
    ASSERT_EQ(smart->Execute(), 1);

    // A completion with an error status gives 2, while the failed request below gives 6, so
    // callers can tell a refusal from a broken connection.
    drive.controller.CompleteWith(sim::nvme::kGetLogPage, sim::nvme::kInvalidLogPage);
    EXPECT_EQ(smart->Execute(), 2);
    drive.Inject({});
    EXPECT_EQ(smart->Execute(), 6);

    // The values still come from the first Execute; neither failure may clear them.
    EXPECT_EQ(smart->GetRowCount(), 25);
    // The drive reports kelvin: 313 - 273 = 40 degrees Celsius.
    EXPECT_EQ(smart->GetTemperature(), 40);
    EXPECT_EQ(smart->GetHealthState(), 2);
    // One NVMe data unit is 1000 blocks of 512 bytes, so 3 units make 1,536,000 bytes.
    EXPECT_EQ(smart->GetTotalBytesWritten(), 1'536'000u);
    EXPECT_EQ(smart->GetPowerCycleCount(), 77u);
    EXPECT_THAT(smart->GetSmartJson(), HasSubstr("Available Spare"));
}

}  // namespace
}  // namespace ostrivan::test
