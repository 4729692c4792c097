// Classifying a volume on ten workers should be no slower than one thread that makes the same calls. The simulated
// clock skips the scan's fixed pauses.
#include "bench/support/measure.h"
#include "common/files.h"
#include "common/folders.h"
#include "interfaces/drive_details/drive_details_manager.h"
#include "sim/ata/sata_drive.h"
#include "sim/volume.h"
#include "tests/support/scanned_computer.h"

namespace ostrivan {
namespace {

constexpr uint64_t kFiles = 50'000;
constexpr uint64_t kFilesPerFolder = 50;
constexpr uint64_t kFoldersPerFolder = 25;

// The scan's callback stores the count before it sets the event, and main reads the count after
// its wait. That order is what lets the two share the variable without a lock.
Event finished;
uint64_t filesClassified = 0;

// Makes 50,000 / 50 = 1,000 folders with files, 25 in each of 40 parents. Folder 26, for example,
// is D:\1\26, as 26 / 25 = 1.
void PutTree() {
    const wchar_t* extensions[] = {L".jpg", L".mp4", L".mp3", L".txt"};
    for (uint64_t i = 0; i < kFiles / kFilesPerFolder; ++i) {
        const std::wstring folder = L"D:\\" + std::to_wstring(i / kFoldersPerFolder) + L'\\' + std::to_wstring(i);
        CreateFolders(folder);
        for (uint64_t j = 0; j < kFilesPerFolder; ++j) {
            // Opening is enough to create the file, and nothing is written to it. The extensions
            // take turns, so a folder gets 13 files each of the first two kinds and 12 each of the
            // others.
            OpenFileForMode(folder + L'\\' + std::to_wstring(j) + extensions[j % std::size(extensions)], kWriteAnew);
        }
    }
}

// Counts the files below a folder, depth first and on the calling thread. The path must end in a
// backslash, since the search pattern and the names are appended to it as they are.
uint64_t Walk(const std::wstring& folder) {
    uint64_t files = 0;
    for (const WIN32_FIND_DATAW& entry : FindFiles(folder + L'*')) {
        const std::wstring path = folder + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files += Walk(path + L'\\');
        } else if (platform::Volumes().CompressedSize(path)) {
            // A file whose size query yields nothing is left out. The total then misses kFiles,
            // and the check in main fails.
            ++files;
        }
    }
    return files;
}

}  // namespace
}  // namespace ostrivan

int main() {
    using namespace ostrivan;
    sim::Computer computer;
    // As on any NTFS volume, each file is asked for its compressed size.
    sim::AddVolume(computer.Add<sim::SataDrive>(), {.letter = L'D', .fileSystemFlags = FILE_SUPPORTS_SPARSE_FILES});
    PutTree();

    // The library has to outlive the object that it creates, so it is declared first.
    const Library library(kDriveDetailsLibrary);
    const Owned<ITamsel> business(test::Export<decltype(CreateNew_Tamsel)>(library, kCreateDriveDetailsExport)());
    business->SetClassifyScanResultCallback([](CLASSIFY_SCAN_RESULT result) {
        filesClassified = result.totalFiles;
        finished.Set();
    });

    const auto classify = [&] {
        // Reset before the start, or the wait could end on the signal of the round before, or miss
        // that of a very quick scan.
        finished.Reset();
        business->StartClassifyScan(L"D:\\", 0, 0);
        WaitForSingleObject(finished.get(), INFINITE);
        // Checked in each round, so that a scan that stops early cannot pass for a fast one.
        bench::Require(filesClassified == kFiles, "every file was classified");
    };
    const auto walk = [] { bench::Require(Walk(L"D:\\") == kFiles, "every file was found"); };
    bench::Compare("classify_files", 1, classify, walk, /*rounds=*/3);
}
