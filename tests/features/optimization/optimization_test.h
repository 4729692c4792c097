/*
 * Clears the stored optimization record before each test and leaves the loading of the feature to
 * Start(), so that tests and derived fixtures can first add drives and change the Windows
 * settings.
 */
#pragma once

#include "common/folders.h"
#include "common/text.h"
#include "sim/ata/sata_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/system_info.h"
#include "sim/volume.h"
#include "tests/support/feature_test.h"
#include "tests/support/hidden_file.h"

namespace ostrivan::test {

inline std::string Request(int command, int disk = 0) {
    return Format(R"({"PO_CMD_TYPE":%d,"PO_DISK_INDEX":%d})", command, disk);
}

class OptimizationTest : public FeatureTest {
protected:
    OptimizationTest() {
        // A record left by an earlier test would otherwise supply its dates.
        RemoveTree(GetDataFolder() + L"\\PO");
        CreateFolders(GetDataFolder());
    }

    void Start() { FeatureTest::Start(L"Rudmere.dll"); }

    // 100 GiB, of a model whose low-power mode can be switched.
    sim::NvmeDrive& AddLowPowerDrive() {
        return computer.Add<sim::NvmeDrive>(
            sim::DriveSetup{.model = "Velmora SSD N720 1TB", .capacity = 100 * sim::kGiB});
    }

    sim::SystemInfo& windows = sim::SystemInfoOf(computer);
};

}  // namespace ostrivan::test
