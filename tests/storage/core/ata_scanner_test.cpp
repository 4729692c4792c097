#include "sim/ata/usb_drive.h"
#include "sim/device_tree.h"
#include "tests/storage/core/ata_library.h"

namespace ostrivan::test {
namespace {

using sim::Effect;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using AtaScanner = AtaLibrary;

constexpr sim::Opcode kBridgeIdentify{sim::Protocol::kScsi, 0xE6};

TEST_F(AtaScanner, ListsEachDiskWithTheFirstRoadThatAnswers) {
    auto& sata = computer.Add<sim::SataDrive>(sim::DriveSetup{.number = 2});
    auto& satOnly = computer.Add<sim::SataDrive>();
    satOnly.answersAtaPassThrough = false;
    satOnly.bus = BusTypeRAID;
    auto& inquiryOnly = computer.Add<sim::SataDrive>();
    inquiryOnly.answersAtaPassThrough = inquiryOnly.answersSat = false;
    inquiryOnly.bus = BusTypeAta;
    auto& array = computer.Add<sim::ScsiDrive>();
    auto& usb = computer.Add<sim::UsbDrive>();
    auto& usbWithoutSat = computer.Add<sim::UsbDrive>();
    usbWithoutSat.answersSat = false;
    auto& card = computer.Add<sim::SataDrive>();
    card.bus = BusTypeSd;

    const auto drives = ScanWith(*ata);

    ASSERT_THAT(drives, ElementsAre(Listed(sata, 1, 2), Listed(satOnly, 1, 1), Listed(inquiryOnly, 3, 0),
                                    Listed(array, 3, 0), Listed(usb, 4, 1), Listed(usbWithoutSat, 4, 0)));
    EXPECT_EQ(drives[0].detail,
              "{\"DEV_TYPE\":\"SATA\",\"PHY_NOS\":\"\\\\\\\\.\\\\PhysicalDrive2\",\"PT_TYPE\":2,\"VER\":1}\n");
    EXPECT_THAT(array.Received(sim::ata::kPassThrough16), IsEmpty());
    EXPECT_THAT(card.Received(kScsiRequest), IsEmpty());
    EXPECT_THAT(card.Received(kAtaRequest), IsEmpty());
    EXPECT_THAT(ScanWith(*ata, PathOf(usb).c_str()), ElementsAre(Listed(usb, 4, 1)));
}

TEST_F(AtaScanner, SendsTheVendorProbeOnlyToOurOwnPortableDrive) {
    const struct {
        const char* vendor;
        const char* product;
        bool answersProbe;
        size_t probes;
        int type;
        int passThrough;
    } cases[] = {
        {"VELMORA", "Portable SSD R60", true, 1, 5, 3},
        {"Velmora", "Portable SSD R10", false, 1, 4, 1},
        {"Harlix", "Portable SSD R60", true, 0, 4, 1},
        {"Velmora", "Portab", true, 0, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%s %s", c.vendor, c.product));
        auto& drive = computer.Add<sim::UsbDrive>();
        drive.inquiryVendor = c.vendor;
        drive.inquiryProduct = c.product;
        drive.OnScsi(kBridgeIdentify.code, [answers = c.answersProbe](sim::ScsiCommand&) { return answers; });

        EXPECT_THAT(ScanWith(*ata, PathOf(drive).c_str()), ElementsAre(Listed(drive, c.type, c.passThrough)));
        EXPECT_EQ(drive.Received(kBridgeIdentify).size(), c.probes);
    }
}

TEST_F(AtaScanner, ADiskWithoutANumberIsNeverTakenForDiskZero) {
    auto& drive = computer.Add<sim::SataDrive>(sim::DriveSetup{.number = 3});
    drive.Inject({.on = sim::Opcode{sim::Protocol::kControl, IOCTL_STORAGE_GET_DEVICE_NUMBER}});

    EXPECT_THAT(ScanWith(*ata), ElementsAre(ListedDrive(1, PathOf(drive).c_str(),
                                                        R"({"DEV_TYPE":"SATA","PHY_NOS":"","PT_TYPE":2,"VER":1})"
                                                        "\n",
                                                        255)));
}

TEST_F(AtaScanner, LeavesNVMeDisksToTheirOwnScannerUnlessAskedForOne) {
    auto& drive = computer.Add<sim::ScsiDrive>();
    drive.bus = BusTypeNvme;
    drive.tree.front().node.interfacePaths = {L"\\\\?\\SCSI#Disk&Ven_NVMe&Prod_X#1"};

    EXPECT_THAT(ScanWith(*ata), IsEmpty());
    EXPECT_EQ(drive.RequestCount(), 0);
    EXPECT_THAT(ScanWith(*ata, PathOf(drive).c_str()), ElementsAre(Listed(drive, 3, 0)));
}

TEST_F(AtaScanner, DoublesTheAdapterQuerysBufferUpToHalfAMebibyte) {
    auto& drive = computer.Add<sim::SataDrive>();
    size_t needed = 512 * 1024;
    drive.OnControl(IOCTL_STORAGE_QUERY_PROPERTY, [&](sim::ControlRequest& request) {
        if (request.output.size() < needed) throw sim::RequestFailed{ERROR_INSUFFICIENT_BUFFER};
        return false;
    });

    EXPECT_THAT(ScanWith(*ata), ElementsAre(Listed(drive, 1, 2)));
    EXPECT_EQ(drive.Received(sim::Opcode{sim::Protocol::kControl, IOCTL_STORAGE_QUERY_PROPERTY}).size(), 10u);
    ++needed;
    EXPECT_THAT(ScanWith(*ata), IsEmpty());
}

TEST_F(AtaScanner, LogsADiskThatAnswersNothing) {
    auto& drive = computer.Add<sim::SataDrive>();
    drive.Inject({.nth = 3, .times = sim::kForever});

    EXPECT_THAT(ScanWith(*ata), IsEmpty());
    EXPECT_THAT(Logged(),
                testing::ContainsRegex("KivAL AtaDevScanner::_SendPassThrough \\d+ KivCommands Exception .3."));
    EXPECT_THAT(Logged(), testing::ContainsRegex("KivAL AtaDevScanner::_ScsiInquiry \\d+ KivCommands Exception .6."));
    EXPECT_THAT(Logged(), HasSubstr("SCSI Inquiry failed, path: " + PathOf(drive)));

    computer.Component<sim::DeviceTree>().listErrors[platform::InterfaceClass::kDisk] = ERROR_ACCESS_DENIED;
    EXPECT_THAT(ScanWith(*ata), IsEmpty());
}

TEST_F(AtaScanner, ABadDriveNeverCostsAnotherItsPlace) {
    auto& before = computer.Add<sim::SataDrive>();
    auto& bad = computer.Add<sim::UsbDrive>();
    auto& after = computer.Add<sim::UsbDrive>();
    const auto expectTheOthers = [&] {
        const auto drives = ScanWith(*ata);
        ASSERT_GE(drives.size(), 2u);
        EXPECT_EQ(drives.front(), Listed(before, 1, 2));
        EXPECT_EQ(drives.back(), Listed(after, 4, 1));
        EXPECT_EQ(computer.OpenHandles(), 0);
        bad.ClearFaults();
        bad.Plug();
    };

    for (const STORAGE_BUS_TYPE bus : {BusTypeUsb, BusTypeSata}) {
        bad.bus = bus;
        for (int nth = 1; nth <= 4; ++nth) {
            for (const Effect effect : {Effect::kFail, Effect::kReject, Effect::kVanish, Effect::kGarbage}) {
                bad.Inject({.effect = effect, .nth = nth, .times = sim::kForever});
                expectTheOthers();
            }
            bad.FailOpening(ERROR_SHARING_VIOLATION, nth);
            expectTheOthers();
        }
    }
}

TEST_F(AtaLibrary, TheDetailDecidesWhichTransportsADriveGets) {
    const struct {
        const char* detail;
        int ataResult;
        int scsiResult;
    } cases[] = {
        {R"({"DEV_TYPE":"SATA","VER":1,"PT_TYPE":1})", 1, 1},
        {R"({"DEV_TYPE":"SATA","VER":1,"PT_TYPE":2})", 1, 2},
        {R"({"DEV_TYPE":"SATA","VER":1,"PT_TYPE":3})", 8, 1},
        {R"({"DEV_TYPE":"SATA","VER":1,"PT_TYPE":9})", 8, 2},
        {R"({"DEV_TYPE":"SATA","VER":1})", 8, 2},
        {R"({"DEV_TYPE":"SATA","VER":2,"PT_TYPE":1})", 9, 9},
        {R"({"DEV_TYPE":"NVMe","VER":1,"PT_TYPE":1})", 9, 9},
        {"{", 9, 9},
        {R"({"DEV_TYPE":"SATA","VER":1,"PT_TYPE":"1"})", 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        ListedDrive index(1, "path", c.detail, 0);
        Owned<IAtaXfer> ataTransfer;
        Owned<IScsiXfer> scsiTransfer;
        EXPECT_EQ(ata->CreateXfer(Out(ataTransfer), &index), c.ataResult);
        EXPECT_EQ(scsi->CreateXfer(Out(scsiTransfer), &index), c.scsiResult);
        EXPECT_EQ(ataTransfer != nullptr, c.ataResult == 1);
        EXPECT_EQ(scsiTransfer != nullptr, c.scsiResult == 1);
    }
    EXPECT_THAT(Logged(), testing::ContainsRegex("CRITICAL KivAL AtaLibCtrl::CreateXfer \\d+ std::exception "));
    EXPECT_THAT(Logged(),
                testing::ContainsRegex("CRITICAL KivAL ScsiLibCtrl::CreateXfer \\d+ unexpected error occurred"));

    IKivCScanner* scanner = nullptr;
    EXPECT_EQ(scsi->CreateScanner(&scanner), 2);
}

}  // namespace
}  // namespace ostrivan::test
