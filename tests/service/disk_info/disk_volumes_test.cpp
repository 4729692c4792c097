// What the manager learns from Windows about partitions and volumes.
#include "sim/volumes.h"
#include "tests/service/disk_info/disk_info_fixture.h"

namespace ostrivan {
namespace {

using sim::AddVolume;
using sim::kGiB;
using sim::kMiB;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using enum VolumeScanStatus;

constexpr auto kOff = EncryptionStatus::Off;

class DiskVolumes : public test::DiskInfoTest {
protected:
    std::vector<VolumeRecord> Volumes(const sim::Drive& of) { return *Common(of)->GetVolumes(); }

    std::vector<std::wstring> PartitionTypes(const sim::Drive& of) {
        const auto common = Common(of);
        std::vector<std::wstring> types;
        for (const auto& partition : *common->GetPartitions()) types.push_back(partition.typeText);
        return types;
    }

    sim::SataDrive& drive = computer.Add<sim::SataDrive>();
    sim::PartitionTable& table = sim::PartitionsOf(drive);
};

TEST_F(DiskVolumes, GptPartitionsAreNamedAndOrderedByOffset) {
    table.Add({sim::kGptRecovery, 20 * kGiB, kGiB});
    AddVolume(drive, {.letter = L'C', .usedBytes = 3 * kGiB, .protectionStatus = 1},
              {.offset = kGiB, .length = 10 * kGiB});
    table.Add({sim::kGptEfiSystem, kMiB, 100 * kMiB});
    table.Add({.type = sim::kGptReserved, .length = 16 * kMiB});
    table.Add({sim::kGptLinuxData, 30 * kGiB, kGiB});
    auto& stick = computer.Add<sim::SataDrive>();
    AddVolume(stick, {.letter = L'E', .label = L"Stick", .driveType = DRIVE_REMOVABLE});
    computer.Add<sim::Volume>(
        sim::VolumeSetup{.letter = L'F', .driveType = DRIVE_CDROM});  // its device number is 0 too
    service.Scan();

    EXPECT_THAT(PartitionTypes(drive), ElementsAre(L"System Partition", L"MS Reserved Partition", L"Primary Partition",
                                                   L"MS Recovery Partition"));
    EXPECT_THAT(Common(drive)->GetPartitions()->at(2), FieldsAre(2, 1, 0, L"Primary Partition", 10 * kGiB, kGiB));
    EXPECT_THAT(Volumes(drive), ElementsAre(FieldsAre(L"C", L"Local Disk", L"NTFS", 10 * kGiB, 7 * kGiB, 0, 0, 2,
                                                      DRIVE_FIXED, SizeKnown, EncryptionStatus::On)));
    EXPECT_TRUE(Common(drive)->IsSystemDisk());
    EXPECT_FALSE(Common(drive)->HasRemovableVolume() || Common(drive)->IsDynamicDisk() ||
                 Common(stick)->IsSystemDisk());
    EXPECT_TRUE(Common(stick)->HasRemovableVolume());
    EXPECT_STREQ(Common(stick)->GetVolumeName(0), L"E");
    EXPECT_THAT(Logged(), testing::ContainsRegex("INFO DiskInfoManager DiskInfoManager::_ScanOneDiskPartitionInfo"));
    EXPECT_THAT(Logged(), HasSubstr("Partition No[3], Style[1], Type[System Partition], Size[104857600]"));
}

TEST_F(DiskVolumes, MbrPartitionsAreNamedByTypeAndSlot) {
    table.style = PARTITION_STYLE_MBR;
    AddVolume(drive, {.letter = L'D'}, {.length = kGiB, .bootable = true});
    table.Add({.type = PARTITION_FAT32_XINT13, .length = kGiB});
    table.Add({.type = PARTITION_XINT13_EXTENDED, .length = 10 * kGiB});
    table.Add({.length = kGiB});
    table.Add({.length = kGiB});
    table.Add({PARTITION_LDM, 20 * kGiB, kGiB});
    service.Scan();

    EXPECT_THAT(PartitionTypes(drive), ElementsAre(L"Primary Partition", L"Logical Partition", L"Logical Partition",
                                                   L"Logical Partition", L"Dynamic Volume"));
    EXPECT_THAT(Common(drive)->GetPartitions()->at(0), FieldsAre(1, 0, 1, L"Primary Partition", kGiB, kMiB));
    EXPECT_TRUE(Common(drive)->IsDynamicDisk());
}

TEST_F(DiskVolumes, VolumesThatAnswerBadlyAreMarkedAndAddNoUsedSpace) {
    const sim::Partition gigabyte{.length = kGiB};
    AddVolume(drive, {.letter = L'D', .usedBytes = 100}, gigabyte);
    AddVolume(drive, {.letter = L'E', .usedBytes = 1, .protectionStatus = 2, .spaceError = ERROR_ACCESS_DENIED},
              gigabyte);
    AddVolume(drive, {.letter = L'F', .usedBytes = 1, .protectionStatus = 9, .informationError = ERROR_NOT_READY},
              gigabyte);
    AddVolume(drive, {.letter = L'G', .usedBytes = 1, .informationError = ERROR_INVALID_PARAMETER}, gigabyte);
    AddVolume(drive, {.letter = L'H', .informationError = ERROR_INVALID_PARAMETER},
              {.type = sim::kGptRecovery, .length = kGiB});
    AddVolume(drive, {.letter = L'I'}, gigabyte).FailOpening(ERROR_ACCESS_DENIED);
    service.Scan();

    EXPECT_THAT(Volumes(drive),
                ElementsAre(FieldsAre(L"D", L"Local Disk", L"NTFS", kGiB, kGiB - 100, 0, 0, 1, 3, SizeKnown, kOff),
                            FieldsAre(L"E", L"Local Disk", L"NTFS", kGiB, 0, 0, 0, 2, 3, SizeQueryFailed,
                                      EncryptionStatus::Unknown),
                            FieldsAre(L"F", L"", L"", kGiB, kGiB - 1, 0, 0, 3, 3, InfoQueryFailed, kOff),
                            FieldsAre(L"G", L"", L"", kGiB, kGiB - 1, 0, 0, 4, 3, UnreadableBasicData, kOff),
                            FieldsAre(L"H", L"", L"", kGiB, kGiB, 0, 0, 5, 3, InfoRejected, kOff)));
    EXPECT_EQ(Common(drive)->GetUsedSpace(), 100u);
    EXPECT_THAT(Logged(), HasSubstr("Failed to GetVolumeInformation at volume [G:\\] with err [87]"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to CreateFileA at volume [\\\\.\\I:] with err [5]"));
}

TEST_F(DiskVolumes, FailedLayoutAndEncryptionQueriesLeaveTheVolumes) {
    AddVolume(drive, {.letter = L'D', .protectionStatus = 1});
    sim::VolumesOf(computer).encryptionQueryFailure = {platform::WmiStep::kConnect, -2147217394};
    drive.Inject(
        {.on = sim::Opcode{sim::Protocol::kControl, IOCTL_DISK_GET_DRIVE_LAYOUT_EX}, .error = ERROR_NOT_READY});
    service.Scan();

    EXPECT_EQ(Volumes(drive).at(0).encryptionStatus, kOff);
    EXPECT_EQ(Common(drive)->GetPartitionCount(), 0);
    EXPECT_THAT(Logged(), HasSubstr("_GetVolumeEncryptionStatus : Could not connect with err [-2147217394]"));
    EXPECT_THAT(Logged(), HasSubstr("IOCTL_DISK_GET_DRIVE_LAYOUT_EX with err [21]"));
}

TEST_F(DiskVolumes, ALayoutLargerThanTheFirstBufferIsReadWhole) {
    for (int i = 0; i < 139; ++i) table.Add({.length = kMiB});
    AddVolume(drive, {.letter = L'D'});
    service.Scan();

    EXPECT_EQ(Common(drive)->GetPartitionCount(), 140);
}

TEST_F(DiskVolumes, ASpannedSystemVolumeShowsOnEveryDiskAndCountsOnceOnEach) {
    auto& other = computer.Add<sim::SataDrive>();
    const auto extentOn = [](sim::Drive& disk) {
        return sim::Extent{&disk, sim::PartitionsOf(disk).Add({.type = sim::kGptLdmData, .length = kGiB}).number};
    };
    computer.Add<sim::Volume>(sim::VolumeSetup{.letter = L'C', .usedBytes = 500},
                              std::vector{extentOn(drive), extentOn(other), extentOn(drive)});
    service.Scan();

    for (const sim::Drive* disk : {&drive, &other}) {
        EXPECT_TRUE(Common(*disk)->IsSystemDisk() && Common(*disk)->IsDynamicDisk());
        EXPECT_EQ(Common(*disk)->GetUsedSpace(), 500u);
    }
    ASSERT_EQ(Volumes(drive).size(), 2u);
    EXPECT_THAT(Volumes(drive)[1], FieldsAre(L"C", L"Local Disk", L"NTFS", 3 * kGiB, 3 * kGiB - 500, kGiB, kGiB + kMiB,
                                             0, 3, SizeKnown, kOff));
}

TEST_F(DiskVolumes, FreedSpaceGoesToTheVolumeThatThePathBeginsWith) {
    AddVolume(drive, {.letter = L'C', .usedBytes = 1000}, {.length = kGiB});
    AddVolume(drive, {.letter = L'D', .usedBytes = 500}, {.length = kGiB});
    service.Scan();
    const auto usedOfCAndDAndDisk = [&] {
        return std::tuple(kGiB - Volumes(drive)[0].freeBytes, kGiB - Volumes(drive)[1].freeBytes,
                          Common(drive)->GetUsedSpace());
    };

    EXPECT_EQ(manager.UpdateFreeSpace(0, L"D:\\Cache", 100), kSuccess);
    EXPECT_EQ(usedOfCAndDAndDisk(), std::tuple(1000u, 400u, 1400u));
    EXPECT_EQ(manager.UpdateFreeSpace(0, L"X:\\CD", 100), kSuccess);
    EXPECT_EQ(manager.UpdateFreeSpace(0, L"", 100), kSuccess);
    manager.UpdateOneDiskInfo(0);
    EXPECT_EQ(usedOfCAndDAndDisk(), std::tuple(1000u, 400u, 1400u));

    manager.UpdateFreeSpace(0, L"c:", 5000);
    EXPECT_EQ(Common(drive)->GetUsedSpace(), 0u);
    manager.UpdateDiskInfo();
    EXPECT_EQ(usedOfCAndDAndDisk(), std::tuple(1000u, 500u, 1500u));
}

}  // namespace
}  // namespace ostrivan
