#include "interfaces/storage/block_access.h"

#include "tests/storage/nvme/nvme_test.h"

namespace ostrivan::test {
namespace {

using NvmeBlocks = NvmeTest;

TEST_F(NvmeBlocks, LearnsTheGeometryOfTheFormatInUse) {
    auto& drive = AddDrive(NvmeDriver::kMaker, {.capacity = uint64_t{4096} << 24, .sectorSize = 4096});
    drive.controller.lbaFormat = 3;
    const auto reader = Create<IKivDevDMARead>(drive);
    const auto geometry = [&] {
        return std::vector<uint64_t>{reader->GetTotalSectors(), reader->GetSectorSize(), reader->GetMaxTransferSize()};
    };
    EXPECT_THAT(geometry(), ElementsAre(0, 512, 4096));

    for (const auto& [mdts, bytes] : {std::pair(5, 131072), {0, 0}, {40, 0}}) {
        drive.controller.identity.mdts = mdts;
        ASSERT_EQ(reader->ExecIdentifyDisk(0), 1);
        EXPECT_THAT(geometry(), ElementsAre(0x1000000, 4096, bytes));
    }
    drive.tunnel.open = false;
    EXPECT_EQ(reader->ExecIdentifyDisk(0), 6);
}

TEST_F(NvmeBlocks, RepairsABadBlockAndTouchesNoOther) {
    constexpr uint64_t kBad = 0x1'0000'0064;
    auto& drive = AddDrive(NvmeDriver::kInbox, {.capacity = uint64_t{4} << 40});
    ASSERT_TRUE(drive.sectors.Write(kBad - 1, Bytes(10 * 512, 0xAA)));
    drive.sectors.Damage(kBad);
    const auto reader = Create<IKivDevDMARead>(drive);
    const auto writer = Create<IKivDevDMAWrite>(drive);

    EXPECT_EQ(reader->ExecDMARead(kBad, 1, 512), 6);
    EXPECT_EQ(writer->ExecDMAWrite(kBad, 8, 512), 1);
    EXPECT_EQ(reader->ExecDMARead(kBad, 256, 512), 1);

    EXPECT_THAT(Cdbs(drive), ElementsAre(FromHex("88 00 00 00 00 01 00 00 00 64 00 00 00 01 00 00"),
                                         FromHex("8A 00 00 00 00 01 00 00 00 64 00 00 00 08 00 00"),
                                         FromHex("88 00 00 00 00 01 00 00 00 64 00 00 01 00 00 00")));
    EXPECT_EQ(drive.Received(sim::snt::kWrite16).at(0).data, Bytes(4096));
    EXPECT_EQ(drive.sectors.Peek(kBad - 1), Bytes(512, 0xAA));
    EXPECT_EQ(drive.sectors.Peek(kBad + 8), Bytes(512, 0xAA));
    EXPECT_THAT(Logged(), testing::ContainsRegex("Kiv SNTReadWrite::ReadExecute \\d+ ReadCap failed err\\[13\\]"));

    drive.sectors.Damage(5, sim::Sectors::Defect::kPermanent);
    EXPECT_EQ(writer->ExecDMAWrite(5, 1, 512), 6);
}

TEST_F(NvmeBlocks, DoesNotCallABlockBadThatWasNeverRead) {
    auto& drive = AddDrive();
    const auto reader = Create<IKivDevDMARead>(drive);
    drive.Inject({.times = 2});
    EXPECT_EQ(reader->ExecDMARead(0, 1, 512), 2);
    EXPECT_EQ(reader->ExecDMARead(0, 2, 512), 6);

    drive.Inject({.effect = Effect::kReject});
    EXPECT_EQ(reader->ExecDMARead(0, 1, 512), 2) << "aborted";
    EXPECT_EQ(reader->ExecDMARead(drive.sectors.Count(), 1, 512), 2) << "beyond the end";
    drive.security.opal.EnableLocking("secret");
    drive.PowerCycle();
    EXPECT_EQ(reader->ExecDMARead(0, 1, 512), 2) << "locked";
    EXPECT_EQ(reader->ExecDMARead(0, 2, 512), 6);

    drive.Unplug();
    EXPECT_EQ(reader->ExecDMARead(0, 1, 512), 2);
}

TEST_F(NvmeBlocks, CallsABlockBadOnlyWhenItsOwnReadFailedOnTheMedium) {
    constexpr uint8_t kBusy = 0x08, kReservationConflict = 0x18, kTaskSetFull = 0x28, kCheckCondition = 0x02;
    const struct {
        uint8_t status;
        const char* sense;
        int result;
    } cases[] = {
        {kBusy, "", 2},
        {kTaskSetFull, "", 2},
        {kReservationConflict, "", 2},
        {kCheckCondition, "70 00 01 00000000 0a 00000000 17 00", 2},  // recovered: the data came back
        {kCheckCondition, "70 00 04 00000000 0a 00000000 44 00", 2},
        {kCheckCondition, "71 00 03 00000000 0a 00000000 11 00", 2},  // an earlier command's
        {kCheckCondition, "73 03 11 00 000000 00", 2},
        {kCheckCondition, "71 00 06 00000000 0a 00000000 29 00", 2},
        {kCheckCondition, "70 00 03 00000000 0a 00000000 11 00", 6},
        {kCheckCondition, "72 03 11 00 000000 00", 6},
    };
    auto& drive = AddDrive();
    const auto reader = Create<IKivDevDMARead>(drive);
    for (const auto& c : cases) {
        drive.OnScsi(sim::snt::kRead16.code, [&](sim::ScsiCommand& command) {
            command.status = c.status;
            command.sense = FromHex(c.sense);
            return true;
        });
        EXPECT_EQ(reader->ExecDMARead(7, 1, 512), c.result) << +c.status << ' ' << c.sense;
        EXPECT_EQ(reader->ExecDMARead(7, 2, 512), 6) << "a longer read only asks for less";
    }
}

TEST_F(NvmeBlocks, RefusesARangeThatNoBufferMatchesBeforeSendingAnything) {
    auto& drive = AddDrive();
    const auto reader = Create<IKivDevDMARead>(drive);
    const auto writer = Create<IKivDevDMAWrite>(drive);
    const std::pair<uint64_t, uint64_t> ranges[] = {{0x1'0000'0001, 512}, {0x40'0000, 512},       {0x80'0001, 512},
                                                    {1, 0x1'0000'0200},   {2, uint64_t{1} << 63}, {8, 0}};
    for (const auto& [count, blockSize] : ranges) {
        EXPECT_EQ(reader->ExecDMARead(0, count, blockSize), 5);
        EXPECT_EQ(writer->ExecDMAWrite(0, count, blockSize), 5);
    }
    EXPECT_EQ(drive.RequestCount(), 0);
}

}  // namespace
}  // namespace ostrivan::test
