// What the manager learns from the drives themselves.
#include <array>
#include <bit>

#include "common/disk_claim.h"
#include "sim/ata/usb_drive.h"
#include "sim/nvme/bridge_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/portable/pci_portable_drive.h"
#include "sim/portable/tcg_portable_drive.h"
#include "sim/system_info.h"
#include "sim/version_command.h"
#include "tests/service/disk_info/disk_info_fixture.h"

namespace ostrivan {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using DiskRecords = test::DiskInfoTest;

TEST_F(DiskRecords, WithoutSourcesOrPastTheListEverythingFailsCleanly) {
    EXPECT_EQ(manager.GetDiskCount(), 0);
    EXPECT_EQ(manager.UpdateDiskInfo(), kFailure);
    EXPECT_EQ(manager.UpdateDiskInfoHome(), kFailure);
    EXPECT_EQ(manager.UpdateOneDiskInfo(0), kFailure);
    EXPECT_THAT(Logged(), HasSubstr("No Dev List"));

    for (const bool scanned : {false, true}) {
        if (scanned) service.Scan();
        IDIMOwningDev* claim = nullptr;
        EXPECT_EQ(manager.ClaimDisk(0, &claim), kFailure);
        EXPECT_EQ(manager.UpdateSMARTInfo(0), kFailure);
        EXPECT_EQ(manager.UpdateFreeSpace(0, L"D:\\", 1), kFailure);
        EXPECT_EQ(manager.GetDevPath(0), nullptr);
        EXPECT_EQ(manager.GetDetail(-1), nullptr);
        EXPECT_EQ(manager.GetNewDiskInfo_Common(0), nullptr);
        EXPECT_EQ(manager.GetDiskInfo_Common(0), nullptr);
        manager.SetMarked(0, 1);
    }
    EXPECT_EQ(manager.GetDiskCount(), 0);
    EXPECT_EQ(computer.clock.Paused().count(), 0) << "a refused claim does not wait";
    EXPECT_THAT(Logged(), HasSubstr("Zero disks detected"));
    EXPECT_THAT(Logged(), HasSubstr("GetDevPath Failed for disk[0] with error code [4]"));
    EXPECT_THAT(Logged(), HasSubstr("No Common Disk Info detected for disk[0]"));
}

TEST_F(DiskRecords, EachKindOfDriveGetsTheRecordOfItsBusAndNoOther) {
    const sim::DriveSetup setup{.capacity = 64'000'000 * 512ull};
    const struct {
        sim::Drive& drive;
        int type;
    } cases[] = {
        {computer.Add<sim::NvmeDrive>(setup), 2}, {computer.Add<sim::SataDrive>(setup), 1},
        {computer.Add<sim::UsbDrive>(setup), 3},  {computer.Add<sim::NvmeBridgeDrive>(setup), 4},
        {computer.Add<sim::ScsiDrive>(setup), 0},
    };
    service.Scan();

    ASSERT_EQ(manager.GetDiskCount(), 5);
    for (const auto& [drive, type] : cases) {
        SCOPED_TRACE(type);
        const int disk = service.IndexOf(drive);
        EXPECT_EQ(manager.GetIntfTypeOfDev(disk), type);
        EXPECT_EQ(!!Owned<IDISata>(manager.GetNewDiskInfo_ExtSata(disk)), type == 1);
        EXPECT_EQ(!!Owned<IDINVMe>(manager.GetNewDiskInfo_ExtNVMe(disk)), type == 2);
        EXPECT_EQ(!!Owned<IDIUsb>(manager.GetNewDiskInfo_ExtUSB(disk)), type >= 3);
        EXPECT_EQ(!!Owned<ISICommon>(manager.GetNewSmartInfo_Common(disk)), type != 0);
        EXPECT_THAT(manager.GetDevPath(disk), testing::StartsWith("\\\\?\\"));

        const auto common = Common(drive);
        EXPECT_TRUE(common->IsDiskIndex(disk));
        EXPECT_THAT(common->GetSerialNumber(), testing::StartsWith(drive.serial));
        EXPECT_EQ(common->GetPhysicalDriveNumber(), static_cast<int>(drive.number));
        EXPECT_EQ(common->GetSectorSize(), 512u);
        EXPECT_EQ(common->GetCapacity(), 32'768'000'000u);
        EXPECT_EQ(common->GetTotalSectors(), 64'000'000u);
    }
    EXPECT_THAT(Logged(), HasSubstr("Unknown Interface Type - cannot fill extended disk info for disk["));
}

TEST_F(DiskRecords, BusRecordsJoinThePortsFiguresWithTheDrives) {
    auto& sata = computer.Add<sim::SataDrive>();
    sata.linkGeneration = 1;
    sata.security.enabled = sata.security.locked = true;
    sim::PortOf(sata).sataMode = 2;
    sim::PortOf(sata).sataMaxLinkSpeed = 2;
    sim::PortOf(computer.Add<sim::UsbDrive>()).usbSpeed = 2;
    sim::PortOf(computer.Add<sim::NvmeDrive>()).nvme = {1, 2, 3, 4, 5, 6, 7, 8, "first", "", "third"};
    sim::SystemInfoOf(computer).flag = true;
    service.Scan();

    EXPECT_TRUE(Common(sata)->GetSystemInfoFlag());
    const auto ata = Own(manager.GetNewDiskInfo_ExtSata(0));
    EXPECT_EQ(std::tuple(ata->GetControllerMode(), ata->GetCurrentLinkSpeed(), ata->GetPortMaxLinkSpeed(),
                         ata->GetMaxLinkSpeed()),
              std::tuple(2, 1, 2, 3));
    EXPECT_STREQ(ata->GetAtaStandard(), "ATA8-ACS");
    EXPECT_EQ(ata->GetWorldWideName(), 0x5EE1A0C000000100u);
    EXPECT_TRUE(ata->IsTrimSupported() && ata->IsSecurityLocked());

    const auto usb = Own(manager.GetNewDiskInfo_ExtUSB(1));
    EXPECT_EQ(std::tuple(usb->GetUsbProtocol(), usb->GetUsbSpeed()), std::tuple(0x0320, 2));

    const auto nvme = Own(manager.GetNewDiskInfo_ExtNVMe(2));
    EXPECT_EQ(
        std::tuple(nvme->GetCurLinkSpeed(), nvme->GetCurLinkWidth(), nvme->GetMaxLinkSpeed(), nvme->GetMaxLinkWidth(),
                   nvme->GetCurBandwidth(), nvme->GetMaxBandwidth(), nvme->GetCurLinkGen(), nvme->GetMaxLinkGen()),
        std::tuple(1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_STREQ(nvme->GetControllerDescription(), "first");
    EXPECT_EQ(nvme->GetSecondText(), nullptr);
    EXPECT_STREQ(nvme->GetThirdText(), "third");

    manager.SetSysInfoManager(nullptr);
    manager.UpdateDiskInfoHome();
    EXPECT_STREQ(Own(manager.GetNewDiskInfo_ExtSata(0))->GetAtaStandard(), "");
    EXPECT_EQ(Own(manager.GetNewDiskInfo_ExtUSB(1))->GetUsbSpeed(), 65535);
    EXPECT_EQ(Own(manager.GetNewDiskInfo_ExtNVMe(2))->GetControllerDescription(), nullptr);
    EXPECT_THAT(Logged(), HasSubstr("SIM not found"));
}

TEST_F(DiskRecords, MissingTextsGetTheirDefaults) {
    auto& drive = computer.Add<sim::SataDrive>();
    auto& withoutBuffer = computer.Add<sim::ScsiDrive>();
    service.Scan();
    drive.model = drive.serial = drive.firmware = "";
    manager.UpdateDiskInfoHome();

    const auto common = Common(drive);
    EXPECT_STREQ(common->GetModelName(), "UNKNOWN DRIVE");
    EXPECT_STREQ(common->GetSerialNumber(), "INVALID SERIAL NUMBER");
    EXPECT_STREQ(common->GetFirmwareVersion(), "N/A");
    EXPECT_STREQ(Common(withoutBuffer)->GetBufferIdText(), "00000000");
    EXPECT_STREQ(common->GetVendorText(), "N/A");
    EXPECT_STREQ(common->GetManufacturer(), "UNKNOWN");
    EXPECT_EQ(common->GetVolumeName(0), nullptr);
}

TEST_F(DiskRecords, ModelNamesAreClassified) {
    const auto nvme = [&](const char* model, const char* controller) -> sim::Drive& {
        auto& drive = computer.Add<sim::NvmeDrive>(sim::DriveSetup{.model = model});
        sim::PortOf(drive).nvme.controllerDescription = controller;
        return drive;
    };
    const auto sata = [&](const char* model) -> sim::Drive& {
        return computer.Add<sim::SataDrive>(sim::DriveSetup{.model = model});
    };
    const struct {
        sim::Drive& drive;
        std::array<bool, 4> oemMakerNvmeDriver;
    } cases[] = {
        {sata("Velmora SSD S410 500GB"), {0, 1, 0, 0}},
        {sata("Velmora SSD N720"), {0, 1, 0, 0}},
        {sata("VELMORA VQ512"), {1, 0, 0, 0}},
        {sata("Not Velmora SSD S410"), {0, 0, 0, 0}},
        {nvme("VELMORA SSD N720", "RAID Controller"), {0, 1, 1, 1}},
        {nvme("Velmora SSD N780", "RAID Controller"), {0, 1, 1, 0}},
        {nvme("Velmora N720", "RAID Controller"), {0, 1, 1, 0}},
        {nvme("Velmora SSD N720 1TB", "RAID Controller"), {0, 1, 0, 0}},
        {nvme("Velmora SSD N720", "The Standard Controller"), {0, 1, 0, 1}},
        {nvme("Velmora SSD N720", "Velmora NVMe Controller"), {0, 1, 0, 1}},
    };
    service.Scan();

    for (const auto& [drive, expected] : cases) {
        const auto common = Common(drive);
        EXPECT_EQ((std::array{common->IsMakerOemModel(), common->IsMakerCandidate(), common->IsMakerNVMeCandidate(),
                              common->IsMakerNVMeDriverSupported()}),
                  expected)
            << "drive " << drive.number;
    }
}

TEST_F(DiskRecords, AHostMemoryBufferIsJudgedByTheWindowsVersion) {
    auto& drive = computer.Add<sim::NvmeDrive>();
    drive.controller.identity.preferredHostMemoryPages = 16384;
    const auto flags = [&] {
        service.Scan();
        const auto common = Common(drive);
        return std::array{common->IsHmbOnOlderSystem(), common->IsHmbTurnedOff(), common->IsHmbEnabled()};
    };
    // A version that could not be found out counts as old, and is not remembered.
    auto& version = computer.Component<sim::VersionCommand>().version;
    version.reset();
    EXPECT_EQ(flags(), (std::array{true, false, false}));
    version = "10.0.15063.0";
    EXPECT_EQ(flags(), (std::array{false, true, false}));
    drive.controller.hostMemoryEnabled = true;
    EXPECT_EQ(flags(), (std::array{false, false, true}));
}

TEST_F(DiskRecords, OnlyATcgDriveIsAskedWhetherItIsLocked) {
    auto& plain = computer.Add<sim::SataDrive>();
    plain.security.opal.reset();
    auto& open = computer.Add<sim::SataDrive>();
    auto& locked = computer.Add<sim::SataDrive>();
    auto& lockedNvme = computer.Add<sim::NvmeDrive>();
    open.security.opal->EnableLocking("secret");
    locked.security.opal->EnableLocking("secret");
    lockedNvme.security.opal.EnableLocking("secret");
    locked.PowerCycle();
    lockedNvme.PowerCycle();
    auto& unreadable = computer.Add<sim::SataDrive>();
    unreadable.security.opal->EnableLocking("secret");
    unreadable.PowerCycle();
    unreadable.AnswerWith({.on = sim::ata::kTrustedReceive, .times = sim::kForever});
    service.Scan();
    manager.UpdateDiskInfoHome();

    EXPECT_THAT(Logged(), HasSubstr("Failed to get TCG status [3]"));
    EXPECT_THAT(plain.Received(sim::ata::kTrustedReceive), IsEmpty());
    EXPECT_FALSE(Common(plain)->IsTcgLocked());
    EXPECT_FALSE(Common(open)->IsTcgLocked());
    EXPECT_TRUE(Common(locked)->IsTcgLocked());
    EXPECT_TRUE(Common(lockedNvme)->IsTcgLocked());
}

TEST_F(DiskRecords, ADriveIsListedWithoutItsOptionalCommands) {
    auto& drive = computer.Add<sim::SataDrive>();
    drive.readBufferSupported = false;
    drive.identifyWords[48] = 0x0001;  // bit 0, but in a word that does not vouch for itself
    service.Scan();
    manager.UpdateDiskInfoHome();

    const auto common = Common(drive);
    ASSERT_TRUE(common);
    EXPECT_STREQ(common->GetSerialNumber(), drive.serial.c_str());
    EXPECT_STREQ(common->GetBufferIdText(), "00000000");
    EXPECT_THAT(drive.Received(sim::ata::kReadBuffer), IsEmpty());
    EXPECT_THAT(drive.Received(sim::ata::kTrustedReceive), IsEmpty());
}

TEST_F(DiskRecords, APortableDriveIsOneThatHasTheNameAndAnswersAsOne) {
    auto& onUsb = computer.Add<sim::TcgPortableDrive>();
    ByteWriter(onUsb.opal.tables.dataStore)
        .Copy(sim::TcgPortableDrive::kImageVersion, FromHex("56 00 00 01 02 00 00 56"));
    auto& mute = computer.Add<sim::NvmeBridgeDrive>(sim::DriveSetup{.model = onUsb.model});
    auto& onPci = computer.Add<sim::PciPortableDrive>();
    service.Scan();

    EXPECT_TRUE(Common(onUsb)->IsPortable());
    EXPECT_EQ(Common(onUsb)->GetPortableImageVersion(), 0x0102);
    EXPECT_FALSE(Common(mute)->IsPortable());
    EXPECT_STRNE(Common(mute)->GetBridgeVersion(), "");
    EXPECT_TRUE(Common(onPci)->IsPortable());
    EXPECT_EQ(Common(onPci)->GetModelName(), onPci.model);
    EXPECT_EQ(Common(onPci)->GetSerialNumber(), onPci.serial) << "the controller's own is padded with blanks";
}

TEST_F(DiskRecords, ADriveThatVanishesLosesItsRecordsAndLeavesTheOthersAlone) {
    auto& failing = computer.Add<sim::SataDrive>();
    auto& healthy = computer.Add<sim::SataDrive>();
    service.Scan();
    failing.Inject({.effect = sim::Effect::kVanish});

    EXPECT_EQ(manager.UpdateOneDiskInfo(0), kSuccess);
    EXPECT_EQ(Common(failing)->GetSerialNumber(), failing.serial) << "only a full update forgets";
    EXPECT_EQ(manager.UpdateDiskInfo(), kSuccess);

    EXPECT_EQ(manager.GetNewDiskInfo_Common(0), nullptr);
    EXPECT_EQ(manager.GetNewSmartInfo_Common(0), nullptr);
    EXPECT_EQ(manager.GetIntfTypeOfDev(0), 0);
    EXPECT_EQ(Common(healthy)->GetSerialNumber(), healthy.serial);
    EXPECT_EQ(manager.GetIntfTypeOfDev(1), 1);

    service.Scan();
    EXPECT_EQ(manager.GetIntfTypeOfDev(0), 1);
    EXPECT_EQ(manager.GetIntfTypeOfDev(1), 0) << "the list has become shorter";
}

TEST_F(DiskRecords, ARefreshThatARescanOvertakesDoesNotDescribeTheDriveThatTookItsIndex) {
    auto& leaving = computer.Add<sim::SataDrive>();
    leaving.smart.attributes = {{0x0C, 100, 4711}};
    auto& staying = computer.Add<sim::NvmeDrive>();

    for (const bool smartOnly : {false, true}) {
        service.Scan();
        Owned<IKivDevIndexList> shorter;
        ASSERT_EQ(service.GetKivManager()->ScanWithPath(Out(shorter), manager.GetDevPath(1)), kSuccess);
        const DiskClaim claim(manager, 0);
        bool rescanned = false;
        leaving.Observe([&](const sim::Command&) {
            if (std::exchange(rescanned, true)) return;
            manager.SetSources(shorter.get(), service.GetKivManager());
            manager.UpdateDiskInfo();
        });
        smartOnly ? claim->UpdateSMARTInfo() : claim->UpdateOneDiskInfo();
        leaving.Observe({});

        EXPECT_THAT(Own(manager.GetNewDiskInfo_Common(0))->GetSerialNumber(), testing::StartsWith(staying.serial));
        EXPECT_EQ(manager.GetIntfTypeOfDev(0), 2);
        EXPECT_EQ(Owned<IDISata>(manager.GetNewDiskInfo_ExtSata(0)), nullptr);
        EXPECT_NE(Smart(0)->GetPowerCycleCount(), 4711);
    }
}

TEST_F(DiskRecords, AnExceptionOnAWorkerCostsOnlyThatDisk) {
    computer.Add<sim::SataDrive>();
    auto& second = computer.Add<sim::SataDrive>();
    service.Scan();
    struct ThrowsForFirstDisk : Implements<IKivDevIndexList> {
        IKivDevIndexList* real;
        void Release() override {}
        uint32_t Count() const override { return real->Count(); }
        int At(IKivDevIndex** out, uint32_t index) const override {
            return index == 0 ? throw std::runtime_error("no memory") : real->At(out, index);
        }
    } devices;
    devices.real = service.GetDevIndexList();
    manager.SetSources(&devices, service.GetKivManager());

    EXPECT_EQ(manager.UpdateDiskInfo(), kSuccess);
    EXPECT_THAT(Logged(), HasSubstr("Unexpected std exception, what: no memory"));
    EXPECT_EQ(Common(second)->GetSerialNumber(), second.serial);
    EXPECT_EQ(manager.UpdateOneDiskInfo(0), kFailure);
}

TEST_F(DiskRecords, CallersValuesSurviveARefillButNotAFullUpdate) {
    auto& drive = computer.Add<sim::SataDrive>();
    service.Scan();
    const auto before = Common(drive);
    manager.SetMarked(0, 1);
    manager.SetValuePair(0, 60, 70);
    manager.SetValueBlock(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14ull << 32 | 13);
    manager.SetDiskNote(0, 1, L"note");
    manager.SetDiskNote(0, 0x102, nullptr);

    drive.firmware = "NEWER";
    manager.UpdateOneDiskInfo(0);
    manager.UpdateDiskInfoHome();
    const auto after = Common(drive);
    EXPECT_STREQ(after->GetFirmwareVersion(), "NEWER");
    EXPECT_TRUE(after->IsMarked());
    EXPECT_EQ(std::tuple(after->tempThresholds.high, after->tempThresholds.tooHigh), std::tuple(60, 70));
    EXPECT_THAT((std::bit_cast<std::array<int32_t, 14>>(after->benchmarkProfile)),
                testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14));
    EXPECT_EQ(after->GetNoteFlag(), 2);
    EXPECT_STREQ(after->GetNoteText(), L"note");
    EXPECT_FALSE(before->IsMarked()) << "a copy never changes";

    manager.UpdateDiskInfo();
    const IDIComm* stored = manager.GetDiskInfo_Common(0);
    EXPECT_FALSE(stored->IsMarked() || stored->GetNoteFlag() || stored->tempThresholds.high ||
                 stored->benchmarkProfile.testRange);
}

TEST_F(DiskRecords, SmartStatesAndTableAreCopied) {
    auto& drive = computer.Add<sim::SataDrive>();
    drive.smart.attributes = {{0x0C, 100, 77}, {0xB3}, {0xBE, 60, 41}, {0xF1, 100, 1000}};
    service.Scan();

    const auto smart = Smart(0);
    EXPECT_EQ(std::tuple(smart->GetPowerCycleCount(), smart->GetTemperature(), smart->GetBytesWritten()),
              std::tuple(77, 41, 512000u));
    EXPECT_TRUE(smart->IsDataValid());
    EXPECT_THAT(smart->GetSmartText(), testing::StartsWith("{"));
    ASSERT_EQ(smart->GetRowCount(), 4);
    EXPECT_STREQ(smart->GetColumnTitle(0), "ID");
    EXPECT_STREQ(smart->GetCell(2, 0), "190");
    EXPECT_STREQ(smart->GetColumnTitle(smart->GetColumnCount()), "");
    EXPECT_EQ(smart->GetCell(4, 0), nullptr);

    const struct {
        uint8_t wear, reserve;
        int alert, health;
    } cases[] = {{34, 4, 1, 1}, {33, 5, 2, 2}, {23, 20, 3, 3}};
    for (const auto& [wear, reserve, alert, health] : cases) {
        drive.smart.Attribute(0xF1).current = wear;
        drive.smart.Attribute(0xB3).current = reserve;
        ASSERT_EQ(manager.UpdateSMARTInfo(0), kSuccess);
        EXPECT_EQ(std::tuple(Smart(0)->GetAlertLevel(), Smart(0)->GetHealthState()), std::tuple(alert, health));
    }
}

TEST_F(DiskRecords, InvalidSmartDataIsTriedThreeTimesAndNeverStored) {
    auto& drive = computer.Add<sim::SataDrive>();
    service.Scan();
    manager.UpdateSMARTInfo(0);
    const int perReading = drive.Received(sim::ata::kSmart).size();
    drive.smart.wrongChecksum = true;
    service.Scan();

    EXPECT_EQ(manager.UpdateSMARTInfo(0), kSuccess);
    EXPECT_THAT(drive.Received(sim::ata::kSmart), testing::SizeIs(3 * perReading));
    EXPECT_EQ(manager.GetNewSmartInfo_Common(0), nullptr);

    drive.Inject({.on = sim::ata::kSmart, .nth = perReading + 1, .times = sim::kForever});
    EXPECT_EQ(manager.UpdateSMARTInfo(0), kFailure);
    EXPECT_THAT(Logged(), HasSubstr("Get SMART Failed with error code[6]"));
}

}  // namespace
}  // namespace ostrivan
