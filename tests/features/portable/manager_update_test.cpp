#include "sim/ata/sat_portable_drive.h"
#include "sim/portable/pci_portable_drive.h"
#include "tests/features/portable/manager_fixture.h"

namespace ostrivan::test {
namespace {

using sim::portable::CommandBridge;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr size_t kMiB = 1 << 20;
constexpr sim::Opcode kShadowControl = sim::portable::VendorCommand(0xFD, CommandBridge::kShadowControl);
constexpr sim::Opcode kShadowWrite = sim::portable::VendorCommand(0xFD, CommandBridge::kShadowWrite);
constexpr sim::Opcode kFirmwareDownload{sim::Protocol::kNvmeAdmin, 0x11};
constexpr sim::Opcode kFirmwareCommit{sim::Protocol::kNvmeAdmin, 0x10};

class PortableUpdates : public PortableManagerTest {
protected:
    int UpdateShadowArea(const Bytes& file) {
        PutFile(folder / L"image.bin", file);
        return manager->Update_SArea(kDisk, folder / L"image.bin");
    }

    void ExpectImageWritten(const sim::portable::ShadowArea& shadow) {
        Bytes file = RandomBytes(2 * kMiB + 8 + 24);
        ByteWriter(file)
            .Le32(440, 0xFFFFFFFF)
            .Copy(2 * kMiB, FromHex("56 00000102 0000 56"))
            .Fill(2 * kMiB + 8, 24, 't');
        ASSERT_EQ(UpdateShadowArea(file), 1);

        const uint32_t signature = ByteView(shadow.image).Le32(440);
        EXPECT_LT(signature, 0x80000000);
        ByteWriter(file).Le32(440, signature);
        EXPECT_TRUE(shadow.image == ByteView(file).Sub(0, 2 * kMiB).ToBytes());
        EXPECT_TRUE(State().IsImageValid);
        EXPECT_EQ(State().ImageVersion, 258);
    }

    ScratchFolder folder;
};

TEST_F(PortableUpdates, WritesTheShadowImageOfATcgDrive) {
    const auto& shadow = Connect().shadow;
    ExpectImageWritten(shadow);
    EXPECT_EQ(ByteView(shadow.trailer).Text(0, 25), std::string(24, 't') + '\0');
}

TEST_F(PortableUpdates, WritesTheShadowImageOfAPciDrive) {
    ExpectImageWritten(Connect<sim::PciPortableDrive>().bridge.shadow);
}

TEST_F(PortableUpdates, WritesTheShadowImageOfASatDrive) {
    ExpectImageWritten(Connect<sim::SatPortableDrive>().shadow);
}

TEST_F(PortableUpdates, TouchesTheShadowAreaOnlyForAFileWithAProperTail) {
    auto& drive = Connect();
    EXPECT_EQ(manager->Update_SArea(kDisk, folder / L"missing.bin"), 24);
    EXPECT_EQ(manager->Update_SArea(kDisk, folder.Path()), 24);
    for (const size_t length : {size_t{0}, size_t{7}, size_t{465}, kMiB, kMiB + 7, kMiB + 465}) {
        EXPECT_EQ(UpdateShadowArea(Bytes(length)), 24) << length;
    }
    EXPECT_THAT(drive.Received(kShadowControl), IsEmpty());
    EXPECT_TRUE(State().IsImageValid);

    for (const size_t length : {8, 464}) EXPECT_EQ(UpdateShadowArea(Bytes(length)), 1) << length;
    EXPECT_THAT(drive.Received(kShadowWrite), IsEmpty());
}

TEST_F(PortableUpdates, StopsAtTheFirstRefusalAndLeavesTheImageInvalid) {
    auto& drive = Connect();
    const struct {
        sim::Opcode refused;
        int nth;
        int result;
        size_t controlCommands;
    } cases[] = {
        {kShadowControl, 1, 30, 1}, {kShadowWrite, 2, 31, 1}, {kShadowControl, 2, 32, 2}, {kShadowControl, 3, 34, 3}};
    for (const auto& [refused, nth, result, controlCommands] : cases) {
        drive.ForgetReceived();
        drive.Inject({.effect = sim::Effect::kReject, .on = refused, .nth = nth});
        EXPECT_EQ(UpdateShadowArea(Bytes(kMiB + 8)), result);
        EXPECT_THAT(drive.Received(kShadowControl), SizeIs(controlCommands));
        EXPECT_FALSE(State().IsImageValid);
    }
    EXPECT_THAT(Logged(), HasSubstr("Failed to write image, offset: 32768"));
}

TEST_F(PortableUpdates, DoesNotMarkValidAnImageThatCannotBeReadBack) {
    auto& drive = Connect<sim::PciPortableDrive>();
    drive.Inject({.on = sim::portable::VendorCommand(0xFD, CommandBridge::kShadowRead), .times = sim::kForever});
    EXPECT_EQ(UpdateShadowArea(Bytes(kMiB + 8)), 33);
    EXPECT_FALSE(State().IsImageValid);
}

TEST_F(PortableUpdates, PadsTheLastFirmwarePieceAndCommitsOnlyAWholeImage) {
    auto& drive = Connect();
    Bytes image = RandomBytes(2 * 65536 + 4000);
    drive.Inject({.effect = sim::Effect::kReject, .on = kFirmwareDownload, .nth = 2});
    EXPECT_EQ(manager->Update_FW(kDisk, image.data(), image.size()), 25);
    EXPECT_THAT(Logged(), HasSubstr("Failed to download image, offset: 65536"));
    EXPECT_EQ(manager->Update_FW(kDisk, nullptr, 512), 25);
    EXPECT_THAT(drive.Received(kFirmwareCommit), IsEmpty());

    drive.PowerCycle();
    drive.ForgetReceived();
    EXPECT_EQ(manager->Update_FW(kDisk, image.data(), image.size()), 1);
    EXPECT_THAT(drive.Received(kFirmwareDownload), SizeIs(3));
    image.resize(2 * 65536 + 4096);
    EXPECT_TRUE(drive.firmwareSlots.committedImage == image);
}

TEST_F(PortableUpdates, APciDriveTakesFirmwareButNoneForItsBridge) {
    auto& drive = Connect<sim::PciPortableDrive>();
    const Bytes image = RandomBytes(65536 + 4096);
    EXPECT_EQ(manager->Update_FW(kDisk, image.data(), image.size()), 1);
    EXPECT_TRUE(drive.firmwareSlots.committedImage == image);
    EXPECT_EQ(manager->Update_BB(kDisk, image.data(), 300), 27);
}

TEST_F(PortableUpdates, ASatDriveTakesFirmwareInWholeSectorsAndItsBridgeToo) {
    auto& drive = Connect<sim::SatPortableDrive>();
    Bytes image = RandomBytes(65536 + 700);
    EXPECT_EQ(manager->Update_FW(kDisk, image.data(), image.size()), 1);
    image.resize(65536 + 1024);
    EXPECT_TRUE(drive.microcode.image == image);

    EXPECT_EQ(manager->Update_BB(kDisk, image.data(), 300), 1);
    EXPECT_EQ(drive.bridge.firmware, ByteView(image).Sub(0, 300).ToBytes());
}

TEST_F(PortableUpdates, FlashesTheBridgeOnlyWithAnImageThatFitsAndKeepsItsConfiguration) {
    auto& drive = Connect();
    const Bytes image = RandomBytes(65536);
    const Bytes config = drive.maintenance.config;
    EXPECT_EQ(manager->Update_BB(kDisk, image.data(), 65536), 29);
    EXPECT_EQ(manager->Update_BB(kDisk, image.data(), 0), 29);
    EXPECT_EQ(manager->Update_BB(kDisk, nullptr, 300), 29);
    EXPECT_THAT(drive.Received({sim::Protocol::kScsi, 0xE0}), IsEmpty());

    for (const auto& [opcode, result] : {std::pair{0xE0u, 27}, {0xE1u, 28}, {0xE3u, 29}}) {
        drive.Inject({.on = sim::Opcode{sim::Protocol::kScsi, opcode}});
        EXPECT_EQ(manager->Update_BB(kDisk, image.data(), 300), result);
        EXPECT_THAT(drive.maintenance.firmware, IsEmpty());
    }
    EXPECT_EQ(manager->Update_BB(kDisk, image.data(), 300), 1);
    EXPECT_EQ(drive.maintenance.firmware, ByteView(image).Sub(0, 300).ToBytes());
    EXPECT_EQ(drive.maintenance.config, config);
}

}  // namespace
}  // namespace ostrivan::test
