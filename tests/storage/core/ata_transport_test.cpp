#include "tests/storage/core/ata_library.h"

namespace ostrivan::test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

constexpr int kSat = 1;
constexpr int kSystem = 2;
constexpr sim::Opcode kTestCommand{sim::Protocol::kAta, 0x25};

// Every register differs from every other; the count is one block when the upper half is left out.
AtaTaskFileIn Registers(AtaAddressing mode) {
    return {mode, 0x11, 0x01, 0x13, 0x14, 0x15, 0x21, 0x22, 0x23, 0x24, 0x25, 0x40, kTestCommand.code};
}

// The 11 bytes in their order: count and LBA, their upper halves, error, device, status.
std::string Hex(const AtaTaskFileOut& out) {
    return ToHex(ByteView::Of(&out, sizeof out));
}

class AtaTransport : public AtaLibrary {
protected:
    AtaTransport() {
        drive.OnAta(kTestCommand, [](sim::AtaCommand& command) {
            command.count = 0xB1A1;
            command.lbaLow = 0xB2A2;
            command.lbaMid = 0xB3A3;
            command.lbaHigh = 0xB4A4;
            command.error = 0x08;
            std::ranges::fill(command.dataIn, 0x5A);
        });
    }

    Owned<IAtaXfer> Opened(int passThrough) {
        auto transfer = TransportTo<IAtaXfer>(drive, *ata, passThrough);
        EXPECT_EQ(transfer->Open(), 1);
        return transfer;
    }

    // Non-data, PIO out, PIO in, DMA out and DMA in.
    void RunAllOperations(IAtaXfer& transfer, const AtaTaskFileIn& in) {
        const Bytes sent = RandomBytes(512);
        Bytes pio(512), dma(512);
        EXPECT_EQ(transfer.Non_Data(out, in, 15), 1);
        EXPECT_EQ(transfer.PIO_DataOut(out, in, sent.data(), 512, 15), 1);
        EXPECT_EQ(transfer.PIO_DataIn(out, in, pio.data(), 512, 15), 1);
        EXPECT_EQ(transfer.DMA_DataOut(out, in, sent.data(), 512, 15), 1);
        EXPECT_EQ(transfer.DMA_DataIn(out, in, dma.data(), 512, 15), 1);

        EXPECT_EQ(pio, Bytes(512, 0x5A));
        EXPECT_EQ(dma, Bytes(512, 0x5A));
        const auto commands = drive.Received(kTestCommand);
        ASSERT_EQ(commands.size(), 5u);
        EXPECT_EQ(commands[1].data, sent);
        EXPECT_EQ(commands[3].data, sent);
        EXPECT_EQ(commands[4].timeoutSeconds, 15u);
    }

    sim::SataDrive& drive = computer.Add<sim::SataDrive>();
    AtaTaskFileOut out{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
};

TEST_F(AtaTransport, SystemPassThroughCarriesFlagsAndRegistersBothWays) {
    const auto transfer = Opened(kSystem);
    RunAllOperations(*transfer, Registers(AtaAddressing::Lba28));
    EXPECT_EQ(Hex(out), "a1a2a3a4eeeeeeee08ee50");
    EXPECT_EQ(transfer->Non_Data(out, Registers(AtaAddressing::Lba48), 0), 1);
    EXPECT_EQ(Hex(out), "a1a2a3a4b1b2b3b408ee50");

    std::vector<int> flags;
    for (const sim::Command& request : drive.Received(kAtaRequest)) {
        ASSERT_EQ(request.block.size(), sizeof(ATA_PASS_THROUGH_DIRECT));
        const auto header = ByteView(request.block).Read<ATA_PASS_THROUGH_DIRECT>();
        flags.push_back(header.AtaFlags);
        EXPECT_EQ(ToHex(header.CurrentTaskFile), "1101131415402500");
        EXPECT_EQ(ToHex(header.PreviousTaskFile), "2122232425000000");
    }
    EXPECT_THAT(flags, testing::ElementsAre(0, 4, 2, 20, 18, 8));
    EXPECT_EQ(drive.Received(kTestCommand).back().timeoutSeconds, 65535u);
}

TEST_F(AtaTransport, SatCarriesFlagsAndRegistersBothWays) {
    const auto transfer = Opened(kSat);
    RunAllOperations(*transfer, Registers(AtaAddressing::Lba28));
    EXPECT_EQ(Hex(out), "a1a2a3a400000000084050");
    EXPECT_EQ(transfer->Non_Data(out, Registers(AtaAddressing::Lba48), 15), 1);
    EXPECT_EQ(Hex(out), "a1a2a3a4b1b2b3b4084050");

    std::vector<std::string> cdbs;
    for (const sim::Command& command : drive.Received(sim::ata::kPassThrough16)) cdbs.push_back(ToHex(command.block));
    EXPECT_THAT(cdbs, testing::ElementsAre("85062000110001001300140015402500", "850a2600110001001300140015402500",
                                           "85082e00110001001300140015402500", "850c2600110001001300140015402500",
                                           "850c2e00110001001300140015402500", "85072021112201231324142515402500"));
}

TEST_F(AtaTransport, IdentifyOverSatIsTheStandardRequest) {
    Bytes data(512);
    EXPECT_EQ(Opened(kSat)->PIO_DataIn(out, {.sectorCount = 1, .command = 0xEC}, data.data(), 512, 0), 1);

    EXPECT_EQ(data, sim::IdentifyData(drive));
    const Bytes request = drive.Received(kScsiRequest).at(0).block;
    const auto header = ByteView(request).Read<SCSI_PASS_THROUGH_DIRECT>();
    EXPECT_EQ(ToHex(header.Cdb), "85082e0000000100000000000000ec00");
    EXPECT_EQ(header.TimeOutValue, 65535u);
    EXPECT_EQ(header.TargetId, 0);
    EXPECT_EQ(header.SenseInfoOffset, sizeof header + 4);
    EXPECT_EQ(request.size(), sizeof header + 4 + 32);
}

TEST_F(AtaTransport, SatJudgesTheSenseData) {
    const struct {
        uint8_t status;
        const char* sense;
        int result;
        const char* registers;
        const char* logged;
    } cases[] = {
        {2, "f2 0b 0000 000000 0e 090c 00 04 0001 0002 0003 0004 40 51", 1, "0102030400000000044051", nullptr},
        {2, "72 01 001d 000000 ff 090c 01 00 0501 0602 0703 0804 40 50", 1, "0102030405060708004050", nullptr},
        {2, "72 0b 0000 000000 0e 090c 00 00 0000 0000 0000 0000 00 00", 3, "0000000000000000000000", "SPT Exception"},
        {2, "72 01 001d 000000 0e 000a 00 00 0001 0002 0003 0004 40 50", 3, "0000000000000000000000", "SPT Exception"},
        {2, "72 01 001d 000000 06 090c 00 00 0001 0002 0003 0004 40 50", 3, "0000000000000000000000", "SPT Exception"},
        {0, "70 00 00 00504001 0a 00020304", 1, "0102030400000000004050", "Unexpected sense-key returned: 0x0"},
        {2, "70 00 01 00504001 0a 00020304", 1, "0102030400000000004050", "Unexpected sense-key returned: 0x1"},
        {2, "70 00 06 00000000 0a 00000000 29 00", 3, "0000000000000000000000", "Unexpected sense-key returned: 0x6"},
        {2, "70 00 03 04514001 0a 00020304 11 00", 3, "0102030400000000044051", "Unexpected sense-key returned: 0x3"},
        {2, "70 00 05 00000000 0a 00000000", 3, "0000000000000000000000", "Returned illegal request"},
        {2, "70 00 0b 04514001 0a 00020304", 3, "0102030400000000044051", "Device aborted the command"},
        {0, "", 3, "0000000000000000000000", "An unexpected format of response code returned: 0x0"},
        {2, "73 01", 3, "0000000000000000000000", "An unexpected format of response code returned: 0x73"},
        {8, "", 3, "0000000000000000000000", "SPT Exception : DeviceIoControl status is not ok"},
    };
    const auto transfer = Opened(kSat);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sense);
        const LogTail log;
        drive.OnScsi(sim::ata::kPassThrough16.code, [c](sim::ScsiCommand& command) {
            command.status = c.status;
            command.sense = FromHex(c.sense);
            return true;
        });
        out = {};

        EXPECT_EQ(transfer->Non_Data(out, Registers(AtaAddressing::Lba28), 15), c.result);
        EXPECT_EQ(Hex(out), c.registers);
        EXPECT_TRUE(c.logged ? Contains(log.Text(), c.logged) : log.Text().empty()) << log.Text();
    }
    EXPECT_THAT(Logged(), ContainsRegex("ERROR KivAL WinSPT::_SendCommand \\d+ Device aborted"));
    EXPECT_THAT(Logged(), ContainsRegex("INFO KivAL WinSPT::_ParseAndValidateSense \\d+ Returned sense data"));
    EXPECT_EQ(transfer->lastError, 0u);
}

TEST_F(AtaTransport, FailuresOfTheSystemLeaveItsErrorBehind) {
    for (const auto& [passThrough, refused] : {std::pair{kSystem, 6}, std::pair{kSat, 3}}) {
        const auto transfer = Opened(passThrough);
        const AtaTaskFileIn in = Registers(AtaAddressing::Lba28);
        drive.Inject({.error = ERROR_NOT_READY});
        EXPECT_EQ(transfer->Non_Data(out, in, 15), refused);
        EXPECT_EQ(transfer->lastError, DWORD{ERROR_NOT_READY});

        const Owned<IAtaXfer> clone(transfer->Clone());
        EXPECT_EQ(clone->lastError, 0u);
        EXPECT_EQ(clone->GetPath(), PathOf(drive));
        EXPECT_EQ(clone->Non_Data(out, in, 15), refused) << "a clone starts closed";

        EXPECT_EQ(transfer->Open(), 1);
        EXPECT_EQ(computer.OpenHandles(), 1);
        drive.FailOpening(ERROR_ACCESS_DENIED, 1, 1);
        EXPECT_EQ(clone->Open(), 7);
        EXPECT_EQ(clone->lastError, DWORD{ERROR_ACCESS_DENIED});
    }
    EXPECT_EQ(Hex(out), "eeeeeeeeeeeeeeeeeeeeee");
    EXPECT_THAT(Logged(), ContainsRegex("WinAPT::Open \\d+ CreateFile"));
    EXPECT_THAT(Logged(), HasSubstr("CreateFile(" + PathOf(drive) + ") failed"));
    EXPECT_THAT(Logged(), ContainsRegex("WinSPT::Non_Data \\d+ SPT Exception : DeviceIoControl failed"));
}

}  // namespace
}  // namespace ostrivan::test
