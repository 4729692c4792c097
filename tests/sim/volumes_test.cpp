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

std::wstring FinalPathOf(const Handle& file) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetFinalPathNameByHandleW(file.get(), path, MAX_PATH, FILE_NAME_NORMALIZED);
    return length < MAX_PATH ? std::wstring(path, length) : L"";
}

// As on Windows, a file in a volume is named by the volume's letter as soon as the volume is there: a check that
// compares two names of one place taken a moment apart must find them the same.
TEST_F(SimulatedVolumes, AFileIsNamedByItsVolumesLetterAtOnce) {
    // Wine has just named a file, and keeps what it found of the drives for the rest of that second.
    EXPECT_EQ(FinalPathOf(Handle(CreateFileW(L"C:\\", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr))),
              L"\\\\?\\C:\\");
    sim::AddVolume(computer.Add<sim::SataDrive>(), {.letter = L'D'});
    EXPECT_EQ(FinalPathOf(OpenFileForMode(L"D:\\a.txt", kWriteAnew)), L"\\\\?\\D:\\a.txt");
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
