#include "tests/storage/core/ata_library.h"

namespace ostrivan::test {
namespace {

using testing::ContainsRegex;

constexpr int kSat = 1;
constexpr int kPortableBridge = 3;
constexpr uint8_t kCdb[6] = {0xC1, 1, 2, 3, 4, 5};

class ScsiTransport : public AtaLibrary {
protected:
    ScsiTransport() {
        drive.OnScsi(kCdb[0], [](sim::ScsiCommand& command) {
            std::ranges::fill(command.dataIn, 0x5A);
            return true;
        });
    }

    sim::SataDrive& drive = computer.Add<sim::SataDrive>();
};

TEST_F(ScsiTransport, SendsTheCdbUnchangedAndKeepsNoHandle) {
    for (const int passThrough : {kSat, kPortableBridge}) {
        drive.ForgetReceived();
        const Owned<IScsiXfer> transfer(TransportTo<IScsiXfer>(drive, *scsi, passThrough)->Clone());
        const Bytes sent = RandomBytes(100);
        Bytes received(512);

        EXPECT_EQ(transfer->Open(), 1);
        EXPECT_EQ(transfer->NonData(kCdb, sizeof kCdb, 0), 1);
        EXPECT_EQ(transfer->DataIn(kCdb, sizeof kCdb, received, 15), 1);
        EXPECT_EQ(transfer->DataOut(kCdb, sizeof kCdb, sent, 20), 1);

        EXPECT_EQ(computer.OpenHandles(), 0);
        EXPECT_EQ(received, Bytes(512, 0x5A));
        EXPECT_EQ(drive.Received(sim::Protocol::kScsi).at(2).data, sent);
        std::vector<std::string> requests;
        for (const sim::Command& request : drive.Received(kScsiRequest)) {
            const auto header = ByteView(request.block).Read<SCSI_PASS_THROUGH_DIRECT>();
            EXPECT_EQ(request.block.size(), sizeof header + 32);
            EXPECT_EQ(header.CdbLength, 6);
            EXPECT_EQ(ToHex(header.Cdb), "c1010203040500000000000000000000");
            requests.push_back(Format("direction %d, %lu bytes, %lu s", header.DataIn, header.DataTransferLength,
                                      header.TimeOutValue));
        }
        EXPECT_THAT(requests, testing::ElementsAre("direction 2, 0 bytes, 0 s", "direction 1, 512 bytes, 15 s",
                                                   "direction 0, 100 bytes, 20 s"));
    }
}

TEST_F(ScsiTransport, OnlyWinSATTellsFailuresApart) {
    for (const int passThrough : {kSat, kPortableBridge}) {
        const auto transfer = TransportTo<IScsiXfer>(drive, *scsi, passThrough);
        const auto send = [&] { return transfer->NonData(kCdb, sizeof kCdb, 15); };
        const auto senseKey = [&] { return transfer->GetSense()[2]; };
        const bool folded = passThrough == kPortableBridge;

        drive.Inject({.effect = sim::Effect::kReject});
        EXPECT_EQ(send(), folded ? 2 : 13);
        EXPECT_EQ(senseKey(), 0x0B);

        drive.Inject({.error = ERROR_NOT_READY});
        EXPECT_EQ(send(), folded ? 2 : 6);
        drive.FailOpening(ERROR_ACCESS_DENIED, 1, 1);
        EXPECT_EQ(send(), folded ? 2 : 7);
        EXPECT_EQ(senseKey(), 0x0B) << "only an accepted exchange replaces the sense data";
        EXPECT_EQ(transfer->lastError, 0u);

        EXPECT_EQ(send(), 1);
        EXPECT_EQ(senseKey(), 0);
    }
    EXPECT_THAT(Logged(), ContainsRegex("WinSAT::_DataInOut \\d+ SCSI status is not ok, status: 2"));
    EXPECT_THAT(Logged(), ContainsRegex("WinSAT::_DataInOut \\d+ IOCTL failed, err: 21"));
    EXPECT_THAT(Logged(), ContainsRegex("WinSNT::Open \\d+ Failed to open device, path: .*, err: 5"));
    EXPECT_THAT(Logged(), ContainsRegex("WinSNT::_DataInOut \\d+ Failed to open device, err: 7"));
    EXPECT_THAT(Logged(), ContainsRegex("WinSNT::NonData \\d+ Unexpected error occurred, err: 21"));
}

TEST_F(ScsiTransport, RefusesACdbThatDoesNotFitTheRequest) {
    const uint8_t cdb[17] = {kCdb[0]};
    for (const int passThrough : {kSat, kPortableBridge}) {
        EXPECT_EQ(TransportTo<IScsiXfer>(drive, *scsi, passThrough)->NonData(cdb, sizeof cdb, 15), 2);
    }
    EXPECT_EQ(drive.RequestCount(), 0);
}

}  // namespace
}  // namespace ostrivan::test
