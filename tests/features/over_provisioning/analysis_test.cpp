// What the manager makes of partition tables and volumes.
#include "common/text.h"
#include "sim/services.h"
#include "sim/volumes.h"
#include "tests/features/over_provisioning/manager_test.h"

namespace ostrivan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr uint64_t kOneGiB = sim::kGiB;
const sim::VolumeSetup kUnformatted{.fileSystem = L"RAW", .informationError = ERROR_INVALID_PARAMETER};

// Builds partition tables on simulated disks, lets the manager analyse them and compares the list
// that it keeps, turned into text. The records marked as target are what ClearOP() and SetOP()
// work on: a partition and the free space right behind it.
class Analysis : public ManagerTest {
protected:
    sim::Drive& AddDisk(PARTITION_STYLE style, uint64_t capacity = 10 * sim::kGiB) {
        auto& drive = computer.Add<sim::SataDrive>(sim::DriveSetup{.capacity = capacity});
        sim::PartitionsOf(drive).style = style;
        return drive;
    }

    // With false in place of true, GetMaxOPSize() stays 0 and diskpart is not run, as the test of
    // the file systems shows.
    int Analyze(const sim::Drive& drive) { return manager->AnalyzeVolume(static_cast<int>(drive.number), true); }

    // "type offset+length" in MiB, with " ext" and " target" where they apply.
    std::vector<std::string> Records() const {
        std::vector<std::string> lines;
        for (const PartitionRecord& record : *manager->GetPartitionList()) {
            // Integer division drops the remainder: a partition one sector short of 10231 MiB
            // reads as 10230.
            lines.push_back(Format("%d %lld+%lld%s%s", static_cast<int>(record.type), record.startingOffset / kMiB,
                                   record.length / kMiB, record.isExtended ? " ext" : "",
                                   record.isTarget ? " target" : ""));
        }
        return lines;
    }
};

TEST_F(Analysis, PassesOverARecoveryPartitionAndTheSpaceBehindIt) {
    auto& drive = AddDisk(PARTITION_STYLE_GPT);
    sim::AddVolume(drive, {.letter = L'D'}, {.length = 4 * kOneGiB});
    sim::AddVolume(drive, {.letter = L'R'}, {.type = sim::kGptRecovery, .length = kOneGiB});
    sim::AddVolume(AddDisk(PARTITION_STYLE_GPT), {.letter = L'E', .fileSystem = L"exFAT"});  // at the same offset
    computer.Add<sim::Volume>(sim::VolumeSetup{.letter = L'O', .driveType = DRIVE_CDROM});

    EXPECT_EQ(Analyze(drive), 1);
    // The recovery partition ends at 5121, and the remaining 5119 of the 10240 MiB are free. They
    // do not adjoin D, so they are no target and ClearOP() has nothing to give back.
    EXPECT_THAT(Records(), ElementsAre("1 1+4096 target", "10 4097+1024", "7 5121+5119"));
    // The volume has the letter R, but its record leaves the path empty.
    EXPECT_EQ(manager->GetPartitionList()->at(1).drivePath, L"");
    EXPECT_THAT(Logged(), testing::Not(HasSubstr("ERROR")));
    EXPECT_EQ(manager->ClearOP(0), -3);
    EXPECT_THAT(diskpart.Resizes(), IsEmpty());
}

TEST_F(Analysis, ASystemPartitionListedFirstDoesNotHideWhatLiesBeforeIt) {
    auto& drive = AddDisk(PARTITION_STYLE_GPT);
    // Added first but placed at 9 GiB, so the order of the table is not the order on the disk. The
    // records must be sorted by offset for the gap from 8193 to 9216 to be found.
    sim::PartitionsOf(drive).Add({.type = sim::kGptEfiSystem, .offset = 9 * kOneGiB});
    sim::AddVolume(drive, {.letter = L'D'}, {.offset = sim::kMiB, .length = 8 * kOneGiB});

    EXPECT_EQ(Analyze(drive), 1);
    EXPECT_THAT(Records(), ElementsAre("1 1+8192 target", "7 8193+1023 target", "11 9216+1023"));
    EXPECT_EQ(manager->ClearOP(0), 1);
    // No size is given, so the partition takes all the space up to its neighbour: 8192 + 1023 =
    // 9215.
    EXPECT_THAT(diskpart.Resizes(), ElementsAre("extend disk=0"));
    EXPECT_THAT(Records(), ElementsAre("1 1+9215 target", "11 9216+1023"));
}

TEST_F(Analysis, AGapCountsOnlyAbove8MiB) {
    auto& drive = AddDisk(PARTITION_STYLE_GPT);
    // The partition ends at 10232 and leaves exactly 8 MiB of the 10240, which are passed over.
    // Taking off 512 bytes below makes the gap larger than 8 MiB, and it is listed.
    sim::AddVolume(drive, {}, {.length = 10231 * sim::kMiB});
    EXPECT_EQ(Analyze(drive), 1);
    EXPECT_THAT(Records(), ElementsAre("1 1+10231 target"));

    sim::PartitionsOf(drive).Find(1)->length -= 512;
    EXPECT_EQ(Analyze(drive), 1);
    EXPECT_THAT(Records(), ElementsAre("1 1+10230 target", "7 10231+8 target"));
}

TEST_F(Analysis, ALogicalPartitionGrowsOnlyInsideItsContainer) {
    auto& drive = AddDisk(PARTITION_STYLE_MBR);
    sim::AddVolume(drive, {.letter = L'D'}, {.length = kOneGiB});
    // The container spans 1025 to 6147. F ends at 5123, so 1024 MiB are free inside, as type 8,
    // and can go to F; the 4093 behind the container, as type 7, cannot.
    sim::PartitionsOf(drive).Add({.type = PARTITION_XINT13_EXTENDED, .length = 5122 * sim::kMiB});
    sim::AddVolume(drive, {.letter = L'E', .fileSystem = L"FAT32"}, {.type = PARTITION_FAT32, .length = kOneGiB});
    sim::AddVolume(drive, {.letter = L'F'}, {.length = 3 * kOneGiB});

    EXPECT_EQ(Analyze(drive), 1);
    EXPECT_THAT(Records(), ElementsAre("1 1+1024", "3 1026+1024 ext", "1 2051+3072 ext target",
                                       "8 5123+1024 ext target", "7 6147+4093"));
    EXPECT_EQ(manager->ClearOP(0), 1);
    // The size is stated here, and F grows to 2051 + 4096 = 6147, the end of the container.
    EXPECT_EQ(diskpart.Scripts().at(2), "select disk 0\r\nselect partition 3\r\nextend disk=0 size=1024\r\n");
    EXPECT_THAT(Records(), ElementsAre("1 1+1024", "3 1026+1024 ext", "1 2051+4096 ext target", "7 6147+4093"));
    EXPECT_EQ(manager->SetOP(0, 2 * kGiB), 1);
    EXPECT_THAT(Records(), testing::Contains("8 4099+2048 ext target"));
}

TEST_F(Analysis, TheSpaceBeyondTheMbrLimitIsNoReserve) {
    auto& drive = AddDisk(PARTITION_STYLE_MBR, 3072 * kOneGiB);
    // An MBR table addresses 2^32 sectors, with 512 bytes each 2 TiB or 2097152 MiB. The partition
    // ends exactly there, so the 1048576 MiB behind it cannot be joined to it.
    sim::AddVolume(drive, {}, {.length = 2048 * kOneGiB - sim::kMiB});

    EXPECT_EQ(Analyze(drive), 1);
    EXPECT_THAT(Records(), ElementsAre("1 1+2097151 target", "7 2097152+1048576"));
}

TEST_F(Analysis, TheFileSystemDecidesTheTypeAndWhetherThereIsATarget) {
    // Only types 1 and 5 give a target and the result 1; the others give -14. On MBR the type in
    // the table counts as well: PARTITION_HUGE is 4 with FAT, but 11 with the default volume,
    // which is type 1 elsewhere.
    const struct {
        PARTITION_STYLE style;
        sim::Partition partition;
        sim::VolumeSetup volume;
        int type;
        int result;
    } cases[] = {
        {PARTITION_STYLE_GPT, {}, {.fileSystem = L"ntfs"}, 1, 1},
        {PARTITION_STYLE_GPT, {}, {.fileSystem = L"exFAT"}, 2, -14},
        {PARTITION_STYLE_GPT, {}, {.fileSystem = L"FAT32"}, 3, -14},
        {PARTITION_STYLE_GPT, {}, {.fileSystem = L"ReFS"}, 11, -14},
        {PARTITION_STYLE_GPT, {}, {.informationError = ERROR_ACCESS_DENIED}, 0, -14},
        {PARTITION_STYLE_GPT, {}, kUnformatted, 5, 1},
        {PARTITION_STYLE_MBR, {}, kUnformatted, 11, -14},
        {PARTITION_STYLE_MBR, {.type = PARTITION_HUGE}, kUnformatted, 5, 1},
        {PARTITION_STYLE_MBR, {.type = PARTITION_HUGE}, {.fileSystem = L"FAT"}, 4, -14},
        {PARTITION_STYLE_MBR, {.type = PARTITION_HUGE}, {}, 11, -14},
        {PARTITION_STYLE_MBR, {.type = 0x27}, {}, 10, -14},
    };
    for (const auto& [style, partition, volume, type, result] : cases) {
        auto& drive = AddDisk(style);
        SCOPED_TRACE(drive.number);
        sim::AddVolume(drive, volume, partition);
        EXPECT_EQ(manager->AnalyzeVolume(static_cast<int>(drive.number), false), result);
        EXPECT_EQ(static_cast<int>(manager->GetPartitionList()->at(0).type), type);
        EXPECT_EQ(manager->GetMaxOPSize(), 0);
    }
    EXPECT_THAT(diskpart.Scripts(), IsEmpty());
}

TEST_F(Analysis, ARawTargetNeedsNeitherTheServicesNorDiskpart) {
    // The same setting gives -6 for the disk in ReportsUnusableServicesButStillListsTheDisk. A raw
    // target has no file system to shrink, so the service does not matter.
    computer.Component<sim::Services>().Install(L"defragsvc", {.startType = SERVICE_DISABLED});
    auto& drive = AddDisk(PARTITION_STYLE_GPT);
    sim::AddVolume(drive, kUnformatted, {.length = kOneGiB});

    EXPECT_EQ(Analyze(drive), 1);
    // 10239 MiB is the 10 GiB disk less its first MiB: the unformatted partition counts in full,
    // together with the free space behind it.
    EXPECT_EQ(manager->GetMaxOPSize(), 10239 * kMiB - 1'404'344 - 10'737'419);
    EXPECT_THAT(diskpart.Scripts(), IsEmpty());
}

TEST_F(Analysis, KnowsABootPartitionAndAFolderMount) {
    auto& drive = AddDisk(PARTITION_STYLE_MBR);
    auto& boot = sim::AddVolume(drive, {.mountFolders = {L"C:\\mnt\\x\\"}}, {.length = 500 * sim::kMiB});
    // The mark needs the boot files and no Windows folder: adding win.ini further down takes it
    // away.
    PutFile(boot.Folder() + L"\\boot\\bcd", "");
    PutFile(boot.Folder() + L"\\bootmgr", "");

    EXPECT_EQ(Analyze(drive), 1);
    EXPECT_EQ(manager->GetPartitionList()->at(0).bootPartition, 1);
    EXPECT_EQ(manager->GetPartitionList()->at(0).drivePath, L"C:\\mnt\\x");

    PutFile(boot.Folder() + L"\\Windows\\win.ini", "");
    EXPECT_EQ(Analyze(drive), 1);
    EXPECT_EQ(manager->GetPartitionList()->at(0).bootPartition, 0);
}

TEST_F(Analysis, RefusesDisksThatItCannotManage) {
    auto& gpt = AddDisk(PARTITION_STYLE_GPT);
    sim::PartitionsOf(gpt).Add({.type = sim::kGptLdmMetadata});
    auto& mbr = AddDisk(PARTITION_STYLE_MBR);
    sim::PartitionsOf(mbr).Add({.type = PARTITION_LDM});

    EXPECT_EQ(Analyze(gpt), -2);
    EXPECT_EQ(Analyze(mbr), -2);
    EXPECT_EQ(Analyze(AddDisk(PARTITION_STYLE_RAW)), -5);
    EXPECT_EQ(manager->AnalyzeVolume(9, true), -10);
    EXPECT_THAT(Logged(), HasSubstr("GetDiskSize:  failed to create file handle with error code 2 on disk 9"));
}

TEST_F(Analysis, EachFailingQueryHasItsResult) {
    const DataDisk disk(computer);
    const struct {
        sim::Device& device;
        DWORD query;
        // Picks which of several equal queries fails, since the same query serves different steps:
        // the first failed length gives -11, the second 0.
        int nth;
        int result;
    } cases[] = {
        {disk.drive, IOCTL_DISK_GET_LENGTH_INFO, 1, -11},
        {disk.drive, IOCTL_DISK_GET_LENGTH_INFO, 2, 0},
        {disk.drive, IOCTL_DISK_GET_DRIVE_LAYOUT_EX, 1, -5},
        {disk.drive, IOCTL_DISK_GET_DRIVE_LAYOUT_EX, 2, -11},
        {*disk.volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, 1, -14},
        {*disk.volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, 2, -13},
        {*disk.volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, 3, -13},
    };
    for (const auto& [device, query, nth, result] : cases) {
        device.Inject({.on = sim::Opcode{sim::Protocol::kControl, query}, .nth = nth});
        EXPECT_EQ(Analyze(disk.drive), result) << std::hex << query << " " << nth;
    }

    // These errors stay set, so they come after the table. An enumeration that fails at once gives
    // -12, one that breaks off after the first volume gives -13.
    sim::Volumes& volumes = sim::VolumesOf(computer);
    volumes.enumerationError = ERROR_IO_DEVICE;
    EXPECT_EQ(Analyze(disk.drive), -12);
    volumes.enumeratedBeforeError = 1;
    EXPECT_EQ(Analyze(disk.drive), -13);
}

TEST_F(Analysis, ReportsUnusableServicesButStillListsTheDisk) {
    const DataDisk disk(computer);
    auto& services = computer.Component<sim::Services>();
    const std::tuple<const wchar_t*, sim::Services::Service, int> cases[] = {
        {L"vds", {.startTypeError = ERROR_ACCESS_DENIED}, -7},
        {L"vds", {.startType = SERVICE_DISABLED}, -8},
        {L"defragsvc", {.startType = SERVICE_DISABLED}, -6},
    };
    for (const auto& [name, service, result] : cases) {
        // What is installed stays for the next round. In the third one vds is still disabled, yet
        // the result is -6, so defragsvc is reported ahead of it.
        services.Install(name, service);
        EXPECT_EQ(Analyze(disk.drive), result);
        EXPECT_THAT(Records(), ElementsAre("1 117+102282 target"));
        // SetOP() gives the same code and stops before it runs any diskpart script.
        EXPECT_EQ(manager->SetOP(1, kGiB), result);
    }
    EXPECT_THAT(diskpart.Scripts(), IsEmpty());
}

}  // namespace
}  // namespace ostrivan::test
