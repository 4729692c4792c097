#include "interfaces/storage/firmware_update.h"
#include "tests/storage/nvme/nvme_test.h"

namespace ostrivan::test {
namespace {

class NvmeFirmware : public NvmeDriversTest {
protected:
    int Flash(const uint8_t* image, size_t size) {
        const auto update = Create<IKivDevFWUpdate>(drive);
        update->SetFWImage(image);
        update->SetFWImageSize(static_cast<uint32_t>(size));
        return update->Execute();
    }
    int Flash(const Bytes& image) { return Flash(image.data(), image.size()); }

    std::vector<size_t> Pieces() const {
        std::vector<size_t> sizes;
        for (const sim::Command& piece : drive.Received(sim::nvme::kFirmwareDownload))
            sizes.push_back(piece.data.size());
        return sizes;
    }
};
INSTANTIATE_TEST_SUITE_P(, NvmeFirmware, BothDrivers());

TEST_P(NvmeFirmware, SendsTheImageInTheDrivesGranularityAndCommitsSlot1) {
    using Sizes = std::vector<size_t>;
    const Sizes usual = IsNative() ? Sizes{256, 256, 256, 232} : Sizes{512, 488};
    const struct {
        uint8_t minorVersion, granularity;
        size_t size;
        Sizes pieces;
    } cases[] = {
        {2, 2, 1000, usual}, {3, 0, 1000, usual}, {3, 2, 20000, {8192, 8192, 3616}}, {4, 0xFF, 8192, {4096, 4096}}};

    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        drive.controller.identity.minorVersion = each.minorVersion;
        drive.controller.identity.firmwareGranularity = each.granularity;
        const Bytes image = RandomBytes(each.size, each.minorVersion);

        ASSERT_EQ(Flash(image), 1);

        EXPECT_EQ(Pieces(), each.pieces);
        EXPECT_EQ(drive.firmwareSlots.committedImage, image);
        EXPECT_THAT(Dwords(drive.Received(sim::nvme::kFirmwareCommit), 10), ElementsAre(9));
    }
}

TEST_P(NvmeFirmware, RefusesAnImageThatItCannotCarryBeforeSendingAnything) {
    const Bytes image = RandomBytes(1024);
    for (const auto& [data, size] : {std::pair(image.data(), 0), {image.data(), 1022}, {nullptr, 1024}}) {
        EXPECT_EQ(Flash(data, size), 2);
        EXPECT_EQ(drive.RequestCount(), 0);
    }
}

TEST_P(NvmeFirmware, ActivatesNothingAfterAFailure) {
    const Bytes image = RandomBytes(3 * 4096);
    for (const Effect effect : {Effect::kReject, Effect::kFail, Effect::kLoseAnswer}) {
        drive.Inject({.effect = effect, .on = sim::nvme::kIdentify});
        EXPECT_EQ(Flash(image), 6);
        EXPECT_THAT(Pieces(), IsEmpty());

        drive.Inject({.effect = effect, .on = sim::nvme::kFirmwareDownload, .nth = 2});
        EXPECT_EQ(Flash(image), 6);
        EXPECT_THAT(Pieces(), SizeIs(2));
        EXPECT_THAT(drive.Received(sim::nvme::kFirmwareCommit), IsEmpty());
    }
}

TEST_P(NvmeFirmware, AcceptsOnlyTheCommitStatusOfTheDrivesGeneration) {
    const struct {
        uint8_t minorVersion;
        sim::NvmeStatus status;
        int native, inbox;
    } cases[] = {
        {2, {1, 0x0B}, 1, 1}, {2, {0, 0}, 6, 1}, {3, {0, 0}, 1, 1}, {3, {1, 0x0B}, 6, 1}, {3, {1, 0x07}, 6, 6}};
    for (const auto& each : cases) {
        drive.controller.identity.minorVersion = each.minorVersion;
        drive.controller.CompleteWith(sim::nvme::kFirmwareCommit, each.status);
        EXPECT_EQ(Flash(RandomBytes(512)), IsNative() ? each.native : each.inbox) << "case " << &each - cases;
    }
}

}  // namespace
}  // namespace ostrivan::test
