#include "tests/storage/core/nvme_library.h"

namespace ostrivan::test {
namespace {

using testing::Each;

// The transport stands for the controller's second namespace.
class SntTransport : public NVMeLibrary {
protected:
    SntTransport() {
        nvme->CreateSNTXfer(Out(transfer), &ScanWith(*nvme).at(1));
        first.ForgetReceived();
        own.ForgetReceived();
    }

    int Read(uint32_t cdbLength = 16) {
        return transfer->DataIn({sense.data(), 18}, {cdb, cdbLength}, data.data(), 512, 15);
    }
    int QueryHealth() { return transfer->ExecuteStorageQueryProperty(NVMeQuery::HealthLog, data.data(), 512, 0); }

    sim::NvmeDrive& first = AddDrive();
    sim::NvmeDrive& own = first.AddNamespace();
    Owned<ISNTXfer> transfer;

    uint8_t cdb[17] = {0x88, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 1};  // READ(16) of block 7
    Bytes sense = Bytes(19, 0xEE);
    Bytes data = Bytes(4096);
    InboxFirmwareInfo info;
};

TEST_F(SntTransport, ScsiCommandsGoToTheIndexsOwnNamespace) {
    const Bytes written = RandomBytes(512);
    cdb[0] = 0x8A;
    EXPECT_EQ(transfer->DataOut({sense.data(), 18}, {cdb, 16}, written.data(), 512, 15), 1);
    cdb[0] = 0x88;
    EXPECT_EQ(Read(), 1);

    EXPECT_EQ(ByteView(data).Sub(0, 512).ToBytes(), written);
    EXPECT_EQ(first.RequestCount(), 0);
    const Bytes request = own.Received(kScsiRequest).at(0).block;
    const auto header = ByteView(request).Read<SCSI_PASS_THROUGH_DIRECT>();
    EXPECT_EQ(header.TargetId, 1);
    EXPECT_EQ(header.SenseInfoOffset, sizeof header);
    EXPECT_EQ(request.size(), sizeof header + 18);

    own.Inject({.effect = sim::Effect::kReject});
    EXPECT_EQ(Read(), 13);
    EXPECT_EQ(sense, FromHex("70000b000000000a00000000000000000000 ee"));
    EXPECT_EQ(transfer->lastError, 0u);
}

TEST_F(SntTransport, FirmwareRequestsGoToTheFirstNamespace) {
    const Bytes image = RandomBytes(8192);
    first.firmwareSlots.activeSlot = 2;

    EXPECT_EQ(transfer->InboxGetFWInfo(info, 512, 15), 1);
    EXPECT_EQ(transfer->InboxDownloadFW(4096, 0, image.data(), 4096, 15), 1);
    EXPECT_EQ(transfer->InboxDownloadFW(4096, 4096, image.data() + 4096, 4096, 15), 1);
    EXPECT_EQ(transfer->InboxActivateFW(3, 15), 1);

    EXPECT_EQ(info.activeSlot, 2);
    EXPECT_EQ(info.slotCount, 3);
    EXPECT_EQ(ByteView(info.revisions[1]).Text(), first.firmware);
    EXPECT_EQ(first.firmwareSlots.committedImage, image);
    EXPECT_EQ(own.RequestCount(), 0);

    const auto requests = first.Received(kMiniportRequest);
    const auto expectRequest = [&](size_t i, size_t size, const char* fromLengthOn) {
        const Bytes start = FromHex(std::string("1c000000 4649524d57415245 0f000000 80071b00 00000000") + fromLengthOn);
        EXPECT_EQ(requests.at(i).block.size(), size);
        EXPECT_EQ(ByteView(requests[i].block).Sub(0, start.size()).ToBytes(), start);
    };
    expectRequest(0, 512, "e4010000 01000000 18000000 01000000 01000000 34000000 cc010000");
    expectRequest(2, 4096 + 76,
                  "30100000 01000000 18000000 02000000 01000000 34000000 18100000"
                  "01000000 18000000 0010000000000000 0010000000000000");
    expectRequest(3, 64, "24000000 01000000 18000000 03000000 01000000 34000000 0c000000 01000000 0c000000 03000000");
}

TEST_F(SntTransport, OnlyAnActivationMayAskForAPowerCycle) {
    AnswerWithReturnCode(first, 0x20);
    EXPECT_EQ(transfer->InboxActivateFW(1, 15), 1);
    EXPECT_EQ(transfer->lastError, 0u);
    EXPECT_EQ(transfer->InboxDownloadFW(512, 0, data.data(), 512, 15), 3);
    EXPECT_EQ(transfer->InboxGetFWInfo(info, 512, 15), 3);
    EXPECT_EQ(transfer->lastError, 0x20u);

    AnswerWithReturnCode(first, 7);
    EXPECT_EQ(transfer->InboxActivateFW(1, 15), 3);
    EXPECT_EQ(transfer->lastError, 7u);
}

TEST_F(SntTransport, AWildSlotCountIsCutToTheAnswerAndToTheOutput) {
    first.OnControl(IOCTL_SCSI_MINIPORT, [](sim::ControlRequest& request) {
        std::ranges::fill(request.output.subspan(52), 0xFF);
        return true;
    });

    EXPECT_EQ(transfer->InboxGetFWInfo(info, 68 + 16 * 2 + 15, 15), 1);
    EXPECT_EQ(info.slotCount, 2);
    EXPECT_THAT(info.revisions[2], Each(0));

    EXPECT_EQ(transfer->InboxGetFWInfo(info, 8192, 15), 1);
    EXPECT_EQ(info.slotCount, 9);
}

TEST_F(SntTransport, PropertyQueriesAskForTheRightData) {
    const struct {
        int type;
        uint32_t length;
        uint32_t subValue;
        int result;
        const char* request;
    } cases[] = {
        {0, 4096, 1, 1, "32000000 00000000 03000000 01000000 00000000 01000000 28000000 00100000"},
        {2, 512, 0, 1, "31000000 00000000 03000000 02000000 02000000 00000000 28000000 00020000"},
        {3, 4096, 0, 1, "31000000 00000000 03000000 03000000 0d000000 00000000 28000000 00100000"},
        {4, 512, 0, 6, "31000000 00000000 03000000 00000000 00000000 00000000 28000000 00020000"},
        {1, 4096, 0, 1, "31000000 00000000 03000000 01000000 01000000 00000000 28000000 00100000"},
    };
    first.controller.identity.preferredHostMemoryPages = 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto type = static_cast<NVMeQuery>(c.type);
        EXPECT_EQ(transfer->ExecuteStorageQueryProperty(type, data.data(), c.length, c.subValue), c.result);

        Bytes expected = FromHex(c.request);
        expected.resize(48 + c.length);
        EXPECT_EQ(first.Received(kPropertyRequest).back().block, expected);
    }
    EXPECT_EQ(ByteView(data).Text(4, first.serial.size()), first.serial);
}

TEST_F(SntTransport, AMalformedOrShortPropertyAnswerIsNotPassedOn) {
    // Version, size, data offset and data length.
    const std::array<uint32_t, 4> answers[] = {
        {47, 48, 40, 512}, {48, 0, 40, 512}, {48, 48, 39, 512}, {48, 48, 40, 256}};
    for (const auto& answer : answers) {
        first.OnControl(IOCTL_STORAGE_QUERY_PROPERTY, [answer](sim::ControlRequest& request) {
            std::ranges::fill(request.output, 0xFF);
            ByteWriter(request.output).Le32(0, answer[0]).Le32(4, answer[1]).Le32(24, answer[2]).Le32(28, answer[3]);
            return true;
        });
        EXPECT_EQ(QueryHealth(), 6);
    }
    EXPECT_THAT(data, Each(0));
    EXPECT_EQ(transfer->lastError, 0u);
}

TEST_F(SntTransport, FailuresOfTheSystemLeaveItsErrorBehind) {
    const struct {
        sim::Drive& drive;
        std::function<int()> send;
        int refused;
    } cases[] = {
        {own, [&] { return Read(); }, 3},
        {first, [&] { return transfer->InboxGetFWInfo(info, 512, 15); }, 6},
        {first, [&] { return transfer->InboxDownloadFW(512, 0, data.data(), 512, 15); }, 6},
        {first, [&] { return transfer->InboxActivateFW(1, 15); }, 6},
        {first, [&] { return QueryHealth(); }, 6},
    };
    for (const auto& c : cases) {
        c.drive.FailOpening(ERROR_ACCESS_DENIED, 1, 1);
        EXPECT_EQ(c.send(), 3);
        EXPECT_EQ(transfer->lastError, DWORD{ERROR_ACCESS_DENIED});
        c.drive.Inject({.error = ERROR_NOT_READY});
        EXPECT_EQ(c.send(), c.refused);
        EXPECT_EQ(transfer->lastError, DWORD{ERROR_NOT_READY});
    }
    EXPECT_EQ(Owned<ISNTXfer>(transfer->Clone())->lastError, 0u);
}

TEST_F(SntTransport, RefusesBadArgumentsWithoutSendingAnything) {
    EXPECT_EQ(transfer->NonData({sense.data(), 18}, {cdb, 16}, 15), 3);
    EXPECT_EQ(Read(17), 3);
    EXPECT_EQ(transfer->InboxGetFWInfo(info, 67, 15), 3);
    EXPECT_EQ(transfer->InboxDownloadFW(513, 0, data.data(), 512, 15), 3);
    EXPECT_EQ(transfer->InboxDownloadFW(512, 0, data.data(), UINT32_MAX - 75, 15), 3);
    EXPECT_EQ(transfer->ExecuteStorageQueryProperty(NVMeQuery::HealthLog, data.data(), UINT32_MAX - 47, 0), 3);

    // Its missing drive number reads as 0, which is another drive's.
    ListedDrive withoutNamespaces(2, "path", R"({"DEV_TYPE":"NVMe","VER":1})", 0);
    ASSERT_EQ(nvme->CreateSNTXfer(Out(transfer), &withoutNamespaces), 1);
    EXPECT_EQ(Read(), 3);
    EXPECT_EQ(transfer->InboxGetFWInfo(info, 512, 15), 3);
    EXPECT_EQ(transfer->InboxDownloadFW(512, 0, data.data(), 512, 15), 3);
    EXPECT_EQ(transfer->InboxActivateFW(1, 15), 3);
    EXPECT_EQ(QueryHealth(), 3);

    EXPECT_EQ(first.RequestCount() + own.RequestCount(), 0);
}

}  // namespace
}  // namespace ostrivan::test
