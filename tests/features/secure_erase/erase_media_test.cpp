#include "common/folders.h"
#include "common/text.h"
#include "sim/ata/sata_drive.h"
#include "sim/ata/usb_drive.h"
#include "sim/volume.h"
#include "tests/support/feature_test.h"
#include "tests/support/hidden_file.h"

namespace ostrivan::test {
namespace {

using testing::ElementsAre;

std::string Reply(int kind, int diskIndex, int error = 0, int progress = 0) {
    return Format("{\"DISK_INDEX\":%d,\"ERR_TYPE\":%d,\"PROGRESS\":%d,\"RESP_TYPE\":%d}\n", diskIndex, error, progress,
                  kind);
}

class EraseMedia : public FeatureTest {
protected:
    EraseMedia() {
        sim::AddVolume(computer.Add<sim::SataDrive>(), {.letter = L'D'});
        sim::AddVolume(stick, {.letter = L'E', .label = L"St\u00E4bchen", .driveType = DRIVE_REMOVABLE});
    }

    std::vector<std::string> Write(const char* drive, int diskIndex = 1, bool uefi = true) {
        Send(Format(R"({"SE_CMD_TYPE":4,"SE_DISK_INDEX":%d,"USB_DRV_LETTER":"%s","SE_IS_UEFI_SUPPORT":%s})", diskIndex,
                    drive, uefi ? "true" : "false"));
        return replies.TakeAll();
    }

    sim::UsbDrive& stick = computer.Add<sim::UsbDrive>(sim::DriveSetup{.number = 5});
};

TEST_F(EraseMedia, ListsTheUsbDrives) {
    Start(L"Uldren.dll");
    EXPECT_EQ(Ask(R"({"SE_CMD_TYPE":3})")["USB_LIST"],
              Parsed(R"([{"USB_INFO_DRIVE":"E:","USB_INFO_PHY_NUM":5,"USB_INFO_VOLUME":"St\u00e4bchen"}])"));
    stick.Unplug();
    EXPECT_EQ(AskText(R"({"SE_CMD_TYPE":3})"),
              R"({"DISK_INDEX":255,"ERR_TYPE":0,"PROGRESS":0,"RESP_TYPE":4,"USB_LIST":[]})"
              "\n");
}

TEST_F(EraseMedia, WritesTheMediumAndRelaysItsProgress) {
    Start(L"Uldren.dll");
    EXPECT_THAT(Write("E:"), ElementsAre(Reply(2, 1), Reply(2, 1, 0, 50), Reply(2, 1, 0, 100), Reply(1, 1)));
    EXPECT_TRUE(PathExists(L"E:\\erase-uefi.img"));

    ASSERT_TRUE(CreateFolder(L"E:\\erase-bios.img"));
    EXPECT_EQ(Write("E:", 0, false).back(), Reply(0, 0, 2));
}

TEST_F(EraseMedia, WritesNothingForABadRequest) {
    Start(L"Uldren.dll");
    EXPECT_THAT(Write("D:"), ElementsAre(Reply(0, 1, 1)));
    EXPECT_THAT(Write("E:", 2), ElementsAre(Reply(5, 255)));
    EXPECT_THAT(Logged(), testing::HasSubstr("Make USB : Invalid Disk Index 2"));
    for (const char* request : {R"({"SE_CMD_TYPE":1})", "no JSON", R"({"SE_CMD_TYPE":4,"USB_DRV_LETTER":[]})"}) {
        EXPECT_EQ(AskText(request), Reply(5, 255)) << request;
    }
    service.Arbiter().allowsStart = false;
    EXPECT_THAT(Write("E:"), ElementsAre(Reply(5, 255)));
    EXPECT_FALSE(PathExists(L"D:\\erase-uefi.img") || PathExists(L"E:\\erase-uefi.img"));
}

TEST_F(EraseMedia, HasNothingToOfferWithoutTheMediaMaker) {
    const HiddenFile hidden(L"Ulvane.dll");
    Start(L"Uldren.dll");
    EXPECT_EQ(Ask(R"({"SE_CMD_TYPE":3})")["USB_LIST"], Json::Value(Json::arrayValue));
    EXPECT_THAT(Write("E:"), ElementsAre(Reply(5, 255)));
}

}  // namespace
}  // namespace ostrivan::test
