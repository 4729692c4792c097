#include "common/disk_claim.h"
#include "sim/volume.h"
#include "tests/features/diagnosis/diagnosis_test.h"

namespace ostrivan::test {
namespace {

using Defect = sim::Sectors::Defect;
using Range = std::pair<uint64_t, uint64_t>;  // LBA and count

// 1710 segments of 300 sectors, and a tail of 7.
constexpr uint64_t kSectors = 513007;

class ReadScan : public DiagnosisTest {
protected:
    ReadScan() {
        drive.sectors.Damage(1000);
        drive.sectors.Damage(513003);
        Start(L"Yelvan.dll");
    }

    Events Scan(int command = 1) { return RunToItsEnd(command, 1); }

    // Interrupts the scan while the drive is reading from that LBA.
    Events ScanUntil(uint64_t lba, const std::function<void()>& interrupt) {
        Event reached;
        Event goOn;
        drive.Observe([&](const sim::Command& read) {
            if (read.opcode != sim::snt::kRead16 || ByteView(read.block).Be64(2) != lba) return;
            reached.Set();
            WaitForSingleObject(goOn.get(), INFINITE);
        });
        Send(Request(1));
        EXPECT_TRUE(Eventually([&] { return reached.IsSet(); }));
        interrupt();
        goOn.Set();
        const Events events = replies.Until("RESP_TYPE", 1);
        drive.Observe({});
        drive.ForgetReceived();
        return events;
    }

    Events PauseAt(uint64_t lba) {
        return ScanUntil(lba, [&] { Send(Request(3)); });
    }

    std::vector<Range> Reads() const {
        std::vector<Range> reads;
        for (const sim::Command& read : drive.Received(sim::snt::kRead16)) {
            reads.emplace_back(ByteView(read.block).Be64(2), ByteView(read.block).Be32(10));
        }
        return reads;
    }

    // Whether the reads after the first probe, apart from those of single sectors, run from `lba` to the end.
    bool ReadWithoutAGapFrom(uint64_t lba) const {
        const std::vector<Range> reads = Reads();
        for (const auto& [first, count] : std::span(reads).subspan(1)) {
            if (count == 1) continue;
            if (first != lba) return false;
            lba += count;
        }
        return lba == kSectors;
    }

    std::vector<sim::Command> Writes() const { return drive.Received(sim::snt::kWrite16); }

    sim::NvmeDrive& drive = computer.Add<sim::NvmeDrive>(sim::DriveSetup{.capacity = kSectors * 512});
};

TEST_F(ReadScan, ReadsEverySectorAndRewritesExactlyTheBadOnes) {
    drive.sectors.Damage(7000, Defect::kTransient);
    const Events events = Scan();

    EXPECT_EQ(events.back(), Parsed(R"({"DISK_INDEX":0,"ERR_TYPE":2,"RESP_TYPE":1,"SCAN_TYPE":0})"));
    EXPECT_EQ(events[0], Parsed(R"({"DISK_INDEX":255,"ERR_TYPE":5,"RESP_TYPE":7,"SCAN_TYPE":0,
                                    "RESULT":{"BLK_NO":0,"EXEC_RESULT":0,"LBA":0}})"));
    EXPECT_THAT(Blocks(events, 1), ElementsAre(3, 1709));
    EXPECT_EQ(Blocks(events, 0).size(), 1708u);
    EXPECT_EQ(Percents(events), Sequence(1, 100));
    EXPECT_THAT(Reads(), testing::IsSupersetOf({Range(300, 256), Range(556, 44), Range(513000, 7)}));
    EXPECT_TRUE(ReadWithoutAGapFrom(0));
    EXPECT_EQ(Facts()["READ_SCAN_ERR"].size(), 2u);

    EXPECT_EQ(Ask(Request(2)), Parsed(R"({"DISK_INDEX":0,"ERR_TYPE":0,"RESP_TYPE":2,"SCAN_TYPE":0,"ERR_LIST":[
        {"BLK_NO":3,"EXEC_RESULT":0,"LBA":0},{"BLK_NO":1709,"EXEC_RESULT":0,"LBA":0}]})"));
    ASSERT_EQ(Writes().size(), 2u);
    EXPECT_EQ(Writes()[0].block, FromHex("8A 00 00 00 00 00 00 00 03 E8 00 00 00 01 00 00"));
    EXPECT_EQ(Writes()[1].block, FromHex("8A 00 00 00 00 00 00 07 D3 EB 00 00 00 01 00 00"));
    EXPECT_EQ(Writes()[0].data, Bytes(512));
    EXPECT_TRUE(Facts()["READ_SCAN_ERR"].isNull());
    EXPECT_EQ(Scan().back()["ERR_TYPE"], 0);
}

TEST_F(ReadScan, SparesASectorThatReadsAgainAndKeepsOneThatCannotBeWritten) {
    Scan();
    ASSERT_TRUE(drive.sectors.Write(1000, Bytes(512, 0xAA)));
    drive.sectors.Damage(1000, Defect::kTransient);
    drive.sectors.Damage(513003, Defect::kPermanent);

    const Json::Value reply = Ask(Request(2));
    EXPECT_EQ(reply["ERR_TYPE"], 2);
    EXPECT_EQ(reply["ERR_LIST"][0]["EXEC_RESULT"], 0);
    EXPECT_EQ(drive.sectors.Peek(1000), Bytes(512, 0xAA));
    EXPECT_EQ(Writes().size(), 3u) << "three attempts";
    EXPECT_EQ(Facts()["READ_SCAN_ERR"], Parsed(R"([{"BLK_NO":1709,"EXEC_RESULT":1,"LBA":0}])"));
}

TEST_F(ReadScan, HoldsTheDiskAndLocksTheVolumeOfASectorWhileRewritingIt) {
    auto& volume = sim::AddVolume(drive, {.letter = L'D'}, {.offset = 512 * 512, .length = 2048 * 512});
    service.Scan();
    Scan();
    std::vector<std::pair<bool, bool>> whileWriting;  // claimed, volume locked
    std::vector<bool> lockedWhileRereading;
    drive.Observe([&](const sim::Command& command) {
        if (command.opcode == sim::snt::kRead16 && ByteView(command.block).Be64(2) == 1000) {
            lockedWhileRereading.push_back(volume.locked);
        }
        if (command.opcode != sim::snt::kWrite16) return;
        // Ending a claim fails when there is none; the recovery's is put back at once.
        IDIM& disks = *service.GetDIM();
        const bool claimed = disks.ReleaseDisk(0) == kSuccess;
        IDIMOwningDev* claim = nullptr;
        if (claimed) disks.ClaimDisk(0, &claim);
        whileWriting.emplace_back(claimed, volume.locked);
    });

    EXPECT_EQ(Ask(Request(2))["ERR_TYPE"], 0);
    EXPECT_THAT(whileWriting, ElementsAre(std::pair(true, true), std::pair(true, true)));
    EXPECT_THAT(lockedWhileRereading, ElementsAre(true, true)) << "locked, and flushed, before it is read again";
    EXPECT_FALSE(volume.locked);
    EXPECT_EQ(volume.dismounts, 1);
    EXPECT_EQ(service.GetDIM()->ReleaseDisk(0), kFailure);
}

TEST_F(ReadScan, WritesNothingOnAVolumeThatCannotBeLocked) {
    auto& volume = sim::AddVolume(drive, {.letter = L'D', .lockError = ERROR_ACCESS_DENIED},
                                  {.offset = 512 * 512, .length = 2048 * 512});
    service.Scan();
    Scan();

    EXPECT_EQ(Ask(Request(2))["ERR_TYPE"], 2);
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(ByteView(Writes()[0].block).Be64(2), 513003u);
    EXPECT_EQ(Facts()["READ_SCAN_ERR"], Parsed(R"([{"BLK_NO":3,"EXEC_RESULT":1,"LBA":0}])"));
    EXPECT_EQ(volume.dismounts, 0);
    EXPECT_THAT(Logged(), testing::HasSubstr("Failed to lock volume D:, err 5, its sectors are not written"));
}

TEST_F(ReadScan, WritesNothingToAnotherDriveAtTheSameIndex) {
    Scan();
    drive.Unplug();
    auto& other = computer.Add<sim::NvmeDrive>(sim::DriveSetup{.capacity = kSectors * 512});
    other.sectors.Damage(1000);
    service.Scan();

    EXPECT_EQ(Ask(Request(2)), Parsed(R"({"DISK_INDEX":0,"ERR_TYPE":1,"RESP_TYPE":2,"SCAN_TYPE":0,"ERR_LIST":null})"));
    EXPECT_THAT(other.Received(sim::snt::kWrite16), IsEmpty());
}

TEST_F(ReadScan, WritesNothingUnlessTheScannedDriveItselfFailsTheSector) {
    Scan();
    drive.Inject({.on = sim::snt::kRead16, .times = 3});
    EXPECT_EQ(Ask(Request(2))["ERR_TYPE"], 1) << "the read never arrived";

    drive.Inject({.effect = sim::Effect::kReject, .on = sim::snt::kRead16, .times = sim::kForever});
    EXPECT_EQ(Ask(Request(2))["ERR_TYPE"], 1) << "it aborts every read";
    drive.ClearFaults();

    drive.security.passwordStatus = sim::NvmeSecurity::kPasswordLocked;
    EXPECT_EQ(Ask(Request(2))["ERR_TYPE"], 1) << "locked";
    drive.security.passwordStatus = sim::NvmeSecurity::kPasswordUnlocked;
    EXPECT_EQ(Facts()["READ_SCAN_ERR"].size(), 2u);

    drive.serial = "EXCHANGED";
    EXPECT_EQ(Ask(Request(2))["ERR_TYPE"], 1) << "exchanged without a rescan";
    EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ReadScan, ListsNoSectorWhoseReadFailedForAnotherReasonThanTheMedium) {
    constexpr uint8_t kBusy = 0x08;
    drive.OnScsi(sim::snt::kRead16.code, [](sim::ScsiCommand& command) {
        if (command.cdb.Be64(2) != 1000 || command.cdb.Be32(10) != 1) return false;
        command.status = kBusy;
        return true;
    });

    EXPECT_EQ(Scan().back()["ERR_TYPE"], 1);
    EXPECT_TRUE(Ask(Request(2))["ERR_LIST"].isNull());
    EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ReadScan, WritesNothingToAnotherNamespaceThatTookTheIndex) {
    auto& second = drive.AddNamespace({.serial = drive.serial, .capacity = kSectors * 512});
    auto& third = drive.AddNamespace({.serial = drive.serial, .capacity = kSectors * 512});
    second.sectors.Damage(1000);
    third.sectors.Damage(1000);
    service.Scan();
    ASSERT_EQ(RunToItsEnd(1, 1, 1).back()["ERR_TYPE"], 2);
    second.Unplug();
    service.Scan();

    ASSERT_EQ(service.IndexOf(third), 1);
    EXPECT_EQ(Ask(Request(2, 1))["ERR_TYPE"], 1);
    EXPECT_THAT(third.Received(sim::snt::kWrite16), IsEmpty());
}

TEST_F(ReadScan, GoesByTheDisksOwnGeometryWhenTheTunnelDescribesTheFirstNamespace) {
    constexpr uint64_t kOwnSectors = kSectors + 1000;
    auto& second = drive.AddNamespace({.capacity = kOwnSectors * 4096, .sectorSize = 4096});
    second.controller.firstNamespace = &drive.sectors;
    second.sectors.Damage(kOwnSectors - 1);
    service.Scan();

    EXPECT_THAT(Blocks(RunToItsEnd(1, 1, 1), 1), ElementsAre(1709));
    EXPECT_EQ(Ask(Request(2, 1))["ERR_TYPE"], 0);
    EXPECT_FALSE(second.sectors.IsDamaged(kOwnSectors - 1));
    EXPECT_EQ(second.sectors.WrittenCount(), 1u);
    EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ReadScan, StaysOutOfTheTunnelWhileAnotherFeatureHasTheDisk) {
    {
        const DiskClaim claim(*service.GetDIM(), 0);
        computer.clock.Stop();
        Send(Request(1));
        EXPECT_TRUE(computer.clock.AwaitPausing()) << "for the claim on the disk";
        EXPECT_THAT(drive.Received(sim::Protocol::kVendor), IsEmpty());
    }
    LetTimeRun();
    EXPECT_EQ(replies.Await("RESP_TYPE", 1)["ERR_TYPE"], 2);
}

TEST_F(ReadScan, ResumesAtTheFirstUnreadSectorAndOnlyOnce) {
    const Events paused = PauseAt(900);
    EXPECT_THAT(paused, testing::Contains(Parsed(R"({"DISK_INDEX":255,"ERR_TYPE":0,"RESP_TYPE":9,"SCAN_TYPE":0})")));
    EXPECT_EQ(paused.back()["ERR_TYPE"], 4);
    EXPECT_EQ(History(), "missing");

    const Events resumed = Scan(4);
    EXPECT_TRUE(ReadWithoutAGapFrom(1156));
    EXPECT_THAT(Blocks(resumed, 1), ElementsAre(3, 1709));
    EXPECT_EQ(Facts()["READ_SCAN_ERR"].size(), 2u);

    drive.ForgetReceived();
    Scan(4);
    EXPECT_TRUE(ReadWithoutAGapFrom(0));
    EXPECT_EQ(Facts()["READ_SCAN_ERR"].size(), 2u);
}

TEST_F(ReadScan, ResumesWithLongerReadsButStartsOverOnAnotherDrive) {
    drive.maxTransferBytes = 32 << 10;
    PauseAt(2400 + 128);
    drive.maxTransferBytes = 1 << 20;
    Scan(4);
    EXPECT_TRUE(ReadWithoutAGapFrom(2400 + 192));

    PauseAt(2400);
    drive.serial = "EXCHANGED";
    Scan(4);
    EXPECT_TRUE(ReadWithoutAGapFrom(0));
    EXPECT_EQ(Facts()["READ_SCAN_ERR"].size(), 2u);
}

TEST_F(ReadScan, RefusesARecoveryMeanwhileAndStopsWithoutARecord) {
    const Events events = ScanUntil(3000, [&] {
        EXPECT_EQ(Send(Request(2)), kFailure);
        Send(Request(9));
    });
    EXPECT_EQ(events.back()["ERR_TYPE"], 3);
    EXPECT_EQ(Facts()["READ_SCAN_EXECUTED"], false);
    EXPECT_EQ(History(), "missing");
}

TEST_F(ReadScan, HeedsAStopRightAfterItsStartAndStaysOnItsDisk) {
    auto& other = computer.Add<sim::NvmeDrive>();
    service.Scan();
    drive.SetSpeed(std::chrono::milliseconds(2));
    for (const bool asksAboutTheOther : {false, true}) {
        Send(Request(1));
        if (asksAboutTheOther) Send(Request(0, 1));
        Send(Request(9));
        EXPECT_EQ(replies.Await("RESP_TYPE", 1)["ERR_TYPE"], 3);
    }
    EXPECT_THAT(other.Received(sim::snt::kRead16), IsEmpty());
}

TEST_F(ReadScan, FailsWithoutBlamingSectorsWhenTheDriveStopsAnswering) {
    const sim::Fault faults[] = {
        {.effect = sim::Effect::kVanish, .nth = 100},
        {.effect = sim::Effect::kFail, .on = sim::snt::kRead16, .nth = 400, .times = 2},
        {.effect = sim::Effect::kReject, .nth = 400, .times = sim::kForever},
    };
    for (const sim::Fault& fault : faults) {
        drive.Inject(fault);
        EXPECT_EQ(Scan().back()["ERR_TYPE"], 1);
        drive.ClearFaults();
        drive.Plug();
        EXPECT_TRUE(Ask(Request(2))["ERR_LIST"].isNull());
    }
    EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ReadScan, UsesTheSectorSizeOfEachDriveAndServesOnlyNvme) {
    auto& large = computer.Add<sim::NvmeDrive>(sim::DriveSetup{.capacity = 1710 * 40 * 4096, .sectorSize = 4096});
    large.controller.identity.mdts = 0;
    auto& sata = computer.Add<sim::SataDrive>();
    service.Scan();

    RunToItsEnd(1, 1, service.IndexOf(drive));
    EXPECT_EQ(RunToItsEnd(1, 1, service.IndexOf(large)).back()["ERR_TYPE"], 0);
    EXPECT_EQ(large.Received(sim::snt::kRead16).at(1).transferLength, 131072u);
    EXPECT_EQ(RunToItsEnd(1, 1, service.IndexOf(sata)).back()["ERR_TYPE"], 1);

    EXPECT_EQ(Ask(Request(2, service.IndexOf(drive)))["ERR_TYPE"], 0);
    EXPECT_EQ(Writes().at(0).data.size(), 512u);
}

}  // namespace
}  // namespace ostrivan::test
