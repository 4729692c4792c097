// The simulated volumes' scratch folders, and the real platform library's volume calls as far as Wine can answer them.
#include "sim/volumes.h"

#include "common/files.h"
#include "common/folders.h"
#include "common/library.h"
#include "sim/ata/sata_drive.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

using platform::Volumes;
using SimulatedVolumes = test::SimulatedTest;

TEST_F(SimulatedVolumes, FilesLieInScratchFoldersThatGoWithTheComputer) {
    std::wstring hiddenFolder;
    {
        sim::Computer other;
        sim::Drive& disk = other.Add<sim::SataDrive>();
        const auto& hidden = sim::AddVolume(disk, {}, {.length = sim::kGiB});
        const auto& data = sim::AddVolume(disk, {.letter = L'D'});
        hiddenFolder = hidden.Folder();
        test::PutFile(L"D:\\Photos\\a.jpg", "x");
        test::PutFile(hiddenFolder + L"\\bootmgr", "x");

        EXPECT_EQ(FindFiles(L"D:\\*").size(), 1u);
        EXPECT_TRUE(Volumes().Attributes(data.guidPath + L"Photos\\a.jpg"));
        EXPECT_TRUE(Volumes().Attributes(hidden.guidPath + L"bootmgr"));
        EXPECT_FALSE(Volumes().Attributes(hidden.guidPath + L"Photos"));
    }
    EXPECT_FALSE(PathExists(L"D:\\"));
    EXPECT_FALSE(PathExists(hiddenFolder + L"\\bootmgr"));
}

TEST_F(SimulatedVolumes, AFillReachesTheSimulatedLimitAndNeverTheRealDisk) {
    auto& volume = sim::AddVolume(computer.Add<sim::SataDrive>(), {.letter = L'D', .fileSystem = L"exFAT"});
    volume.SetFreeBytes(5 * sim::kGiB);
    const Handle file = OpenFileForMode(L"D:\\fill", kWriteAnew);

    EXPECT_FALSE(Volumes().SetFileLength(file.get(), 5 * sim::kGiB + 1));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
    EXPECT_TRUE(Volumes().SetFileLength(file.get(), 5 * sim::kGiB));
    EXPECT_EQ(FileSize(file.get()), 0u);
    EXPECT_EQ(Volumes().InformationByHandle({L"\\\\.\\D:", platform::kReadWrite}).value().fileSystem, L"exFAT");
}

TEST_F(SimulatedVolumes, TheRealLibraryDescribesTheSystemDrive) {
    const Library real(InModuleFolder(L"real\\Platform.dll"));
    ASSERT_TRUE(real);
    platform::IVolumes& volumes = *real.Find<decltype(platform::GetPlatformVolumes)>("GetPlatformVolumes")();
    auto& encryption = *real.Find<decltype(platform::GetPlatformVolumeEncryption)>("GetPlatformVolumeEncryption")();

    EXPECT_NE(volumes.DriveLetters().find(L'C'), std::wstring::npos);
    EXPECT_EQ(volumes.Information(L"C:\\").value().fileSystem, L"NTFS");
    EXPECT_GT(volumes.Space(L"C:\\").value().totalBytes, 0u);
    EXPECT_FALSE(volumes.Space(L"Q:\\"));
    std::vector<std::wstring> mounted;
    for (const std::wstring& name : volumes.Enumerate().names) {
        const std::vector<std::wstring> paths = volumes.MountPaths(name).value();
        mounted.insert(mounted.end(), paths.begin(), paths.end());
    }
    EXPECT_THAT(mounted, testing::Contains(L"C:\\"));
    // Wine has no BitLocker namespace, like the editions of Windows without it.
    EXPECT_EQ(encryption.QueryProtection(L'C').failure.value().step, platform::WmiStep::kConnect);
}

}  // namespace
}  // namespace ostrivan
