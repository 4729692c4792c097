#pragma once

#include "common/folders.h"
#include "sim/ata/sata_drive.h"
#include "sim/volume.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {

// Disk 0 is a SATA drive with the volumes C: and D:, of 10 GiB each with 1 GiB in use.
class DriveDetailsTest : public FeatureTest {
protected:
    static constexpr uint64_t kTotalBytes = 10 * sim::kGiB;
    static constexpr uint64_t kUsedBytes = sim::kGiB;

    void SetUp() override { Start(L"Glorvin.dll"); }

    Json::Value Details(int disk = 0) {
        return Ask(R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":)" + std::to_string(disk) + "}")["BASIC_DISKINFO"];
    }

    sim::SataDrive& drive = computer.Add<sim::SataDrive>(sim::DriveSetup{.capacity = 64 * sim::kGiB});
    sim::Volume& system = sim::AddVolume(drive, {.letter = L'C', .usedBytes = kUsedBytes}, {.length = kTotalBytes});
    sim::Volume& data =
        sim::AddVolume(drive, {.letter = L'D', .label = L"D\u00e9", .usedBytes = kUsedBytes}, {.length = kTotalBytes});
};

// Renames a file beside the test program, to "Real" and its name, for as long as it lives.
class SetAside {
public:
    explicit SetAside(const std::wstring& name) : path_(InModuleFolder(name)), aside_(InModuleFolder(L"Real" + name)) {
        EXPECT_TRUE(MoveFileW(path_.c_str(), aside_.c_str()));
    }
    SetAside(const SetAside&) = delete;
    ~SetAside() {
        EXPECT_TRUE(Eventually([&] { return MoveFileExW(aside_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING); }));
    }

    // Puts a copy of another file in its place.
    void Substitute(const std::wstring& name) {
        EXPECT_TRUE(CopyFileW(InModuleFolder(name).c_str(), path_.c_str(), TRUE));
    }

private:
    const std::wstring path_;
    const std::wstring aside_;
};

}  // namespace ostrivan::test
