#include "tests/storage/core/nvme_library.h"

namespace ostrivan::test {
namespace {

using testing::Each;
using testing::IsEmpty;

constexpr uint32_t kWrite = 1;
constexpr uint32_t kRead = 2;

NVMeSubmissionEntry Entry(uint32_t dword0, uint32_t namespaceId, uint64_t dwords10And11 = 0, uint32_t dword12 = 0) {
    NVMeSubmissionEntry entry{};
    ByteWriter(entry).Le32(0, dword0).Le32(4, namespaceId).Le64(40, dwords10And11).Le32(48, dword12);
    return entry;
}

class NativeTransport : public NVMeLibrary {
protected:
    NativeTransport() {
        nvme->CreateXfer(Out(transfer), &ScanWith(*nvme).at(0));
        drive.ForgetReceived();
        second.ForgetReceived();
        completion.fill(0xEE);
    }

    Bytes LastRequest() const { return drive.Received(kMiniportRequest).back().block; }

    sim::NvmeDrive& drive = AddDrive(sim::NvmeDriver::kMaker);
    sim::NvmeDrive& second = drive.AddNamespace({.capacity = uint64_t{1} << 42});
    Owned<INVMeXfer> transfer;
    NVMeCompletionEntry completion;
    Bytes data = Bytes(4096);
};

TEST_F(NativeTransport, AnAdminCommandTravelsInTheDriversOwnRequest) {
    const NVMeSubmissionEntry identify = Entry(0x12340006, 0, 1);

    EXPECT_EQ(transfer->AdminDataIn(completion, identify, data.data(), 4096, 15), 1);

    Bytes expected = FromHex("1c000000 4e766d654d696e69 0f000000 002000e0 00000000 7d100000");
    expected.resize(4249);
    ByteWriter(expected).Copy(52, identify).Copy(132, FromHex("02000000 00000000 00100000 00000000 99100000"));
    EXPECT_EQ(LastRequest(), expected);
    EXPECT_EQ(ByteView(data).Text(24, drive.model.size()), drive.model);
    EXPECT_EQ(completion, sim::nvme::kSuccess.Completion(0x1234));
}

TEST_F(NativeTransport, EachOperationNamesItsDirectionAndQueue) {
    const Bytes sent = RandomBytes(512);
    const auto expectRequest = [&](int result, const char* directionQueueAndLength, size_t size) {
        EXPECT_EQ(result, 1);
        const Bytes request = LastRequest();
        EXPECT_EQ(ByteView(request).Sub(132, 12).ToBytes(), FromHex(directionQueueAndLength));
        EXPECT_EQ(request.size(), size);
    };
    expectRequest(transfer->AdminNonData(completion, Entry(0x7F, 0), 15), "00000000 00000000 00000000", 153);
    EXPECT_EQ(completion, sim::nvme::kInvalidOpcode.Completion(0)) << "judging the status is the caller's job";
    expectRequest(transfer->AdminDataOut(completion, Entry(0x11, 0, 127), sent.data(), 512, 15),
                  "01000000 00000000 00020000", 665);
    EXPECT_EQ(drive.Received(sim::nvme::kFirmwareDownload).at(0).data, sent);
    // As an admin command, opcode 2 is Get Log Page and no read.
    expectRequest(transfer->AdminDataIn(completion, Entry(2, 1), data.data(), 512, 15), "02000000 00000000 00020000",
                  665);

    expectRequest(transfer->IONonData(completion, Entry(0, 1), 15), "00000000 01000000 00000000", 153);
    expectRequest(transfer->IODataOut(completion, Entry(0x10000 | kWrite, 1), sent.data(), 512, 15),
                  "01000000 01000000 00020000", 665);
    expectRequest(transfer->IODataIn(completion, Entry(0x10000 | kRead, 1), data.data(), 512, 15),
                  "02000000 01000000 00020000", 665);
    EXPECT_THAT(drive.Received(kScsiRequest), IsEmpty());
}

TEST_F(NativeTransport, PlainReadsAndWritesGoToTheNamespacesDiskAsScsi) {
    constexpr uint64_t kLba = 0x1'0203'0405;
    constexpr uint32_t kEightBlocksAndFlags = 0x4000'0008;
    const Bytes written = RandomBytes(4096);

    EXPECT_EQ(transfer->IODataOut(completion, Entry(kWrite, 2, kLba, kEightBlocksAndFlags), written.data(), 4096, 15),
              1);
    EXPECT_EQ(transfer->IODataIn(completion, Entry(kRead, 2, kLba, 8), data.data(), 4096, 15), 1);

    EXPECT_EQ(data, written);
    EXPECT_THAT(completion, Each(0xEE));
    EXPECT_EQ(drive.RequestCount(), 0);
    const Bytes request = second.Received(kScsiRequest).at(0).block;
    const auto header = ByteView(request).Read<SCSI_PASS_THROUGH_DIRECT>();
    EXPECT_EQ(ToHex(header.Cdb), "8a000000000102030405000000080000");
    EXPECT_EQ(header.TargetId, 1);
    EXPECT_EQ(request.size(), sizeof header + 4 + 32);
}

TEST_F(NativeTransport, RefusesBadArgumentsBeforeOpeningAnything) {
    drive.FailOpening(ERROR_ACCESS_DENIED);

    EXPECT_EQ(transfer->AdminDataIn(completion, Entry(6, 0), nullptr, 4096, 15), 3);
    EXPECT_EQ(transfer->AdminDataOut(completion, Entry(0x11, 0), data.data(), 0, 15), 3);
    EXPECT_EQ(transfer->AdminDataIn(completion, Entry(6, 0), data.data(), UINT32_MAX - 100, 15), 3);
    EXPECT_EQ(transfer->IODataIn(completion, Entry(kRead, 0, 0, 8), data.data(), 4096, 15), 3);
    EXPECT_EQ(transfer->IODataIn(completion, Entry(kRead, 3, 0, 8), data.data(), 4096, 15), 3);
    EXPECT_EQ(transfer->IODataIn(completion, Entry(kRead, 1, 0, 9), data.data(), 4096, 15), 3);
    EXPECT_EQ(transfer->IODataOut(completion, Entry(kWrite, 1, 0, 8), data.data(), 4095, 15), 3);
    EXPECT_EQ(transfer->IONonData(completion, Entry(kWrite, 1), 15), 3);
    EXPECT_EQ(transfer->IONonData(completion, Entry(kRead, 1), 15), 3);

    EXPECT_EQ(drive.FaultsFired(), 0);
    EXPECT_EQ(transfer->lastError, 0u);
}

TEST_F(NativeTransport, AFailureLeavesItsCauseAndTheCallersRecordsAlone) {
    const auto identify = [&] { return transfer->AdminDataIn(completion, Entry(6, 0, 1), data.data(), 4096, 15); };
    const auto read = [&] { return transfer->IODataIn(completion, Entry(kRead, 1, 0, 8), data.data(), 4096, 15); };
    for (const std::function<int()>& send : {std::function<int()>(identify), std::function<int()>(read)}) {
        drive.FailOpening(ERROR_ACCESS_DENIED, 1, 1);
        EXPECT_EQ(send(), 3);
        EXPECT_EQ(transfer->lastError, DWORD{ERROR_ACCESS_DENIED});
        drive.Inject({.error = ERROR_NOT_READY});
        EXPECT_EQ(send(), 3);
        EXPECT_EQ(transfer->lastError, DWORD{ERROR_NOT_READY});
    }
    drive.Inject({.effect = sim::Effect::kReject});
    EXPECT_EQ(read(), 3);

    AnswerWithReturnCode(drive, 1);
    EXPECT_EQ(identify(), 6);
    EXPECT_THAT(completion, Each(0xEE));
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(transfer->lastError, 1u);
    EXPECT_EQ(Owned<INVMeXfer>(transfer->Clone())->lastError, 0u);
}

}  // namespace
}  // namespace ostrivan::test
