#include "interfaces/storage/firmware_update.h"
#include "interfaces/storage/vendor_commands.h"
#include "tests/storage/ata/ata_test.h"

namespace ostrivan::test {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

int Flash(IKivDevFWUpdate& update, const Bytes& image) {
    update.SetFWImage(image.data());
    update.SetFWImageSize(static_cast<uint32_t>(image.size()));
    return update.Execute();
}

using AtaFirmware = SataTest;
ON_BOTH_ROADS(AtaFirmware);

TEST_P(AtaFirmware, SendsEverySectorAtItsOffsetAfterOneClearingRead) {
    const auto update = Create<IKivDevFWUpdate>();

    ASSERT_EQ(Flash(*update, RandomBytes(1536)), 1);
    EXPECT_THAT(Sent(), ElementsAre("03010000000092", "03010001000092", "03010002000092"));
    EXPECT_EQ(drive.Received(sim::ata::kDownloadMicrocode).back().timeoutSeconds, 180u);

    const Bytes image = RandomBytes(301 * 512, 2);
    ASSERT_EQ(Flash(*update, image), 1);
    EXPECT_EQ(Sent().back(), "0301002c010092");
    EXPECT_TRUE(drive.microcode.image == image);
    EXPECT_EQ(PlainReads(), 1u);
}

TEST_P(AtaFirmware, StopsAtTheFirstBlockThatFails) {
    for (const auto& [status, result] : {std::pair<uint8_t, int>{0xD0, 7}, {0x51, 6}}) {
        const auto update = Create<IKivDevFWUpdate>();
        drive.AnswerWith({.on = sim::ata::kDownloadMicrocode, .status = status, .nth = 2});

        EXPECT_EQ(Flash(*update, RandomBytes(1536)), result);
        EXPECT_THAT(Sent(), SizeIs(2));
    }
}

TEST_P(AtaFirmware, RefusesAnImageThatDoesNotFitBeforeSendingAnything) {
    const auto update = Create<IKivDevFWUpdate>();

    update->SetFWImageSize(512);
    EXPECT_EQ(update->Execute(), 2) << "no image";
    for (const size_t size : {0, 511, 1000, (32 << 20) + 512}) EXPECT_EQ(Flash(*update, Bytes(size)), 2) << size;
    EXPECT_EQ(drive.RequestCount(), 0);
}

using AtaVendorCommands = SataTest;
ON_BOTH_ROADS(AtaVendorCommands);

TEST_P(AtaVendorCommands, ReachRegistersOnlyInVendorMode) {
    const auto write = Create<IKivDevSFRWrite>();
    const auto read = Create<IKivDevSFRRead>();
    write->SetSFR(0xAA'1234'5678, 0xBB'0A0B'0C0D);
    read->SetSFRAddress(0x1234'5678);
    EXPECT_EQ(write->Execute(), 6);

    ASSERT_EQ(Create<IKivDevVUEnable>()->Execute(), 1);
    drive.ForgetReceived();
    EXPECT_EQ(write->Execute(), 1);
    EXPECT_EQ(read->Execute(), 1);
    EXPECT_EQ(read->GetSFRValue(), 0x0A0B0C0Du);
    EXPECT_THAT(Sent(), ElementsAre("04017856340288", "05017856340288"));

    ASSERT_EQ(Create<IKivDevVUDisable>()->Execute(), 1);
    EXPECT_THAT(Sent(), ElementsAre("80000000000083"));
    EXPECT_EQ(read->Execute(), 6);
    EXPECT_EQ(read->GetSFRValue(), 0x0A0B0C0Du);
}

TEST_P(AtaVendorCommands, ARefusedStepEndsTheEnableSequence) {
    const auto enable = Create<IKivDevVUEnable>();
    drive.AnswerWith({sim::ata::kVendorMode});

    EXPECT_EQ(enable->Execute(), 6);
    EXPECT_THAT(Sent(), SizeIs(1));
}

TEST_P(AtaVendorCommands, SendTheDriveToStandby) {
    EXPECT_EQ(Create<IKivDevSTDBImm>()->Execute(), 1);
    EXPECT_TRUE(drive.inStandby);
}

}  // namespace
}  // namespace ostrivan::test
