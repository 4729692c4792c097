#include <optional>

#include "linux/ata/ata_dev_mgr.h"
#include "linux/nvme/nvme_dev_mgr.h"
#include "tests/linux/support/tool_fixture.h"

namespace ostrivan {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

class Scan : public ToolFixture {
protected:
    static std::vector<std::string> PathsFoundBy(IDevMgr&& manager) {
        manager.ScanDevices({{.MOD = "X1"}, {.MOD = ""}});
        std::vector<std::string> paths;
        for (const DevInfo& drive : manager.GetDevInfoList()) {
            paths.push_back(drive.devicePath);
        }
        return paths;
    }
};

TEST_F(Scan, TakesWholeDisksAndControllersInTextOrder) {
    for (const char* node : {"sdb", "sda", "sda1", "sdaa", "sdaaa", "sd", "xsda"}) {
        computer.AddSata(node, "X1", node);
    }
    for (const char* node : {"nvme2", "nvme10", "nvme0", "nvme0n1", "nvme", "nvme-fabrics"}) {
        computer.AddNvme(node, "X1", node);
    }
    EXPECT_THAT(PathsFoundBy(ATADevMgr()), ElementsAre("/dev/sda", "/dev/sdaa", "/dev/sdb"));
    EXPECT_THAT(PathsFoundBy(NVMeDevMgr()), ElementsAre("/dev/nvme0", "/dev/nvme10", "/dev/nvme2"));
}

TEST_F(Scan, SkipsWhatFailsOrRepeatsTheLastDriveAndGoesOn) {
    computer.AddSata("sda", "X1", "A").opensAllowed = 0;
    computer.AddSata("sdb", "X1", "B").faults[0xEC] = sim::SataDrive::Sense(true, 0x0B, 0x51, 0x04);
    computer.AddSata("sdc", "", "C");
    computer.AddSata("sdd", "X1", "D");
    computer.AddSata("sde", "X1", "D");
    computer.AddSata("sdf", "X1\x01", "F");
    computer.AddSata("sdg", "X1", "D");
    computer.AddSata("sdh", "x1", "H");
    computer.AddNvme("nvme0", "X1", "A").faults[0] = -1;
    computer.AddNvme("nvme1", "X1", "B").faults[0] = 0x0286;
    computer.AddNvme("nvme2", "X1", "C").faults[0] = 0x4002;
    computer.AddNvme("nvme3", "X1\x01 PRO", "D");

    testing::internal::CaptureStderr();
    EXPECT_THAT(PathsFoundBy(ATADevMgr()), ElementsAre("/dev/sdd", "/dev/sdf", "/dev/sdg"));
    EXPECT_THAT(PathsFoundBy(NVMeDevMgr()), ElementsAre("/dev/nvme3"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Open] Failed to open the device.\n[GetIdentifyData] Transport exception\n"
              "[CheckFisAndThrow] Abort bit is set.\n[GetIdentifyData] Commands exception\n"
              "[SendAdminImp] ioctl failed.\n"
              "[GetIdentifyController] Failed to get identify controller data.\n");
}

// A node is left out only as another way to the drive kept just before it: for SATA, one with the same model and
// serial number; for NVMe, another controller of its subsystem. Drives that merely share a serial number are listed.
TEST_F(Scan, LeavesOutOnlyAnotherWayToTheDriveJustKept) {
    computer.AddSata("sda", "X1 500GB", "A");
    computer.AddSata("sdb", "X1 500GB", "A");
    computer.AddSata("sdc", "X1 1TB", "A");
    computer.AddSata("sdd", "X1 1TB", "");
    computer.AddSata("sde", "X1 1TB", "");
    const auto controller = [&](const char* node, const char* nqn, uint16_t id) {
        auto& drive = computer.AddNvme(node, "X1", "A");
        drive.subsystemNqn = nqn;
        drive.severalControllers = true;
        drive.controllerId = id;
    };
    controller("nvme0", "nqn.2026-01.com.velmora:x1:A", 0);
    controller("nvme1", "nqn.2026-01.com.velmora:x1:A", 1);
    controller("nvme2", "nqn.2026-01.com.velmora:x1:B", 1);
    controller("nvme3", "", 0);
    controller("nvme4", "", 1);

    EXPECT_THAT(PathsFoundBy(ATADevMgr()), ElementsAre("/dev/sda", "/dev/sdc", "/dev/sdd", "/dev/sde"));
    EXPECT_THAT(PathsFoundBy(NVMeDevMgr()), ElementsAre("/dev/nvme0", "/dev/nvme2", "/dev/nvme3", "/dev/nvme4"));
}

// The erase checks that each still answers as a controller of the drive. A drive whose controllers lie apart is listed
// once for each group.
TEST_F(Scan, NotesTheOtherControllersOfEachDrive) {
    const auto controller = [&](const char* node, const char* model, uint16_t id) {
        auto& drive = computer.AddNvme(node, model, "A");
        drive.subsystemNqn = "nqn.2026-01.com.velmora:x1:A";
        drive.severalControllers = true;
        drive.controllerId = id;
    };
    controller("nvme0", "X1", 0);
    computer.AddNvme("nvme1", "X1", "B");
    controller("nvme2", "X1", 1);
    controller("nvme3", "Z7", 2);

    NVMeDevMgr manager;
    manager.ScanDevices({{.MOD = "X1"}});
    const std::vector<DevInfo> drives = manager.GetDevInfoList();
    ASSERT_EQ(drives.size(), 3U);
    const auto noted = [](const char* path, uint16_t id) {
        return AllOf(Field(&OtherController::devicePath, path), Field(&OtherController::controllerId, id));
    };
    EXPECT_THAT(drives[0].otherControllers, ElementsAre(noted("/dev/nvme2", 1), noted("/dev/nvme3", 2)));
    EXPECT_THAT(drives[1].otherControllers, IsEmpty());
    EXPECT_THAT(drives[2].otherControllers, ElementsAre(noted("/dev/nvme0", 0), noted("/dev/nvme3", 2)));
}

// By the ATA command set a disk is its World Wide Name, and one disk answers alike each time. Where neither disk has a
// name, the model and a serial number that is not blank decide (LeavesOutOnlyAnotherWayToTheDriveJustKept).
TEST_F(Scan, TellsSataDisksApartByTheirWorldWideNames) {
    using Name = std::optional<uint64_t>;
    constexpr uint64_t kName = kWorldWideName;
    const struct {
        const char* serials[2];
        Name names[2];
        uint16_t validityBits[2];  // of word 87
        size_t rows;
    } cases[] = {
        {{"A", "A"}, {kName, kName + 1}, {0x4000, 0x4000}, 2},                      // two disks of one serial number
        {{"A", "A"}, {kName, kName ^ 0x1000'0000'0000'0000}, {0x4000, 0x4000}, 2},  // in the highest word only
        {{"A", "A"}, {kName, kName}, {0x4000, 0x4000}, 1},
        {{"    ", "    "}, {kName, kName}, {0x4000, 0x4000}, 1},   // a name needs no serial number
        {{"A", "B"}, {kName, kName}, {0x4000, 0x4000}, 2},         // one name given to two disks
        {{"A", "A"}, {kName, std::nullopt}, {0x4000, 0x4000}, 2},  // a name on one side only
        // Where word 87 is not valid, its bit 8 says nothing.
        {{"A", "A"}, {kName, kName + 1}, {0x0000, 0x0000}, 1},
        {{"A", "A"}, {kName, kName + 1}, {0xC000, 0xC000}, 1},
        {{"A", "A"}, {kName, kName}, {0x8000, 0x4000}, 2},
        // A name of zeros names no disk, and neither do serial numbers of blanks.
        {{"    ", "    "}, {0, 0}, {0x4000, 0x4000}, 2},
    };
    for (const auto& test : cases) {
        computer.nodes.clear();
        for (int i = 0; i < 2; ++i) {
            auto& disk = computer.AddSata(i == 0 ? "sda" : "sdb", "X1 500GB", test.serials[i]);
            disk.worldWideName = test.names[i];
            disk.word87ValidityBits = test.validityBits[i];
        }
        ATADevMgr manager;
        manager.ScanDevices({{.MOD = "X1"}});
        const std::vector<DevInfo> disks = manager.GetDevInfoList();
        ASSERT_EQ(disks.size(), test.rows) << &test - cases;
        const bool valid = test.validityBits[0] == 0x4000 && test.names[0] != 0;
        EXPECT_EQ(disks[0].worldWideName, valid ? test.names[0] : std::nullopt) << &test - cases;
    }
}

TEST(ModelKey, DropsTheWordsThatNameACapacity) {
    const std::pair<const char*, const char*> cases[] = {
        {"X1 500GB", "X1"}, {"X1 2TB PRO", "X1 PRO"}, {"500GB", ""},        {"X1  PRO", "X1  PRO"},
        {"X1 TBW", "X1"},   {"X1  1TB", "X1 "},       {"X1 1tb", "X1 1tb"},
    };
    for (const auto& [model, expected] : cases) {
        std::string key = "stale";
        ATADevMgr().ExtractModel(model, key);
        EXPECT_EQ(key, expected) << model;
    }
}

}  // namespace
}  // namespace ostrivan
