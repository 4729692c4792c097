// A worker's task: counting what one folder holds.
#include <algorithm>

#include "common/owned.h"
#include "common/paths.h"
#include "common/text.h"
#include "features/drive_details/manager/classify/files_classify_scan_mgr.h"
#include "platform/volumes.h"
#include "platform/wow64.h"

namespace ostrivan::drive_details {
namespace {

// Placeholders of files that lie in a cloud; the toolchain's headers may lack these two.
constexpr DWORD kRecallOnOpen = 0x40000;
// Files with either bit are left out of the scan, so a walk never has a reason to fetch their
// contents from the cloud.
constexpr DWORD kRecallOnDataAccess = 0x400000;
// Neither counted nor entered.
constexpr DWORD kSkippedAttributes = FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_REPARSE_POINT |
                                     FILE_ATTRIBUTE_VIRTUAL | kRecallOnOpen | kRecallOnDataAccess;
// 0x40, 0x100, 0x400, 0x10000, 0x40000 and 0x400000 add up to this. The build stops when an edit
// changes the set.
static_assert(kSkippedAttributes == 0x450540);

// In characters, with the closing star. A folder path of 1038 characters is still listed; a longer
// one is passed over without failing the scan.
constexpr size_t kLongestPattern = 1039;

// Folders come and go, and some are closed even to the system.
bool IsHarmless(DWORD error) {
    // A folder refused with one of these counts as empty. Any other error fails the whole scan.
    return IsNotFound(error) || error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_ACCESS_DENIED;
}

}  // namespace

// The root was never pushed. Its end pays off the one unfinished folder with which the queue
// starts.
void FilesClassifyScanMgr::_FirstLevelScan() {
    ScanFolder({.folder = scan_->volume}, LOG_SITE);
}

void FilesClassifyScanMgr::_InternalScan(const ScanRequest& request) {
    ScanFolder(request, LOG_SITE);
}

void FilesClassifyScanMgr::ScanFolder(const ScanRequest& request, const LogSite& site) {
    // Declared first and so run last, after the counters are merged: whoever awaits the last
    // folder finds its numbers in the totals. It also runs for a cancelled task, without which the
    // count would never reach zero.
    const ScopeExit finished([&] { scan_->requests.FolderFinished(); });
    if (!ShouldGoOn()) return;

    // Windows would show a 32-bit process the 32-bit system folder in place of the real one.
    const platform::RedirectionOff realSystem32(_IsWow64());

    FolderCounters counters;
    try {
        ListFolder(request, site, counters);
    } catch (...) {
        // The pool would swallow the exception and go on, and a walk with a gap would pass for a
        // complete one.
        scan_->failed = true;
    }
    scan_->counters.Add(counters);
}

void FilesClassifyScanMgr::ListFolder(const ScanRequest& request, const LogSite& site, FolderCounters& counters) {
    const std::wstring pattern = request.folder + L'*';
    if (pattern.size() > kLongestPattern) return;

    WIN32_FIND_DATAW entry;
    const FindHandle search(FindFirstFileW(pattern.c_str(), &entry));
    if (!search) {
        if (IsHarmless(GetLastError())) return;
        LOG_AT(site, kLogError, L"Invalid Hanlde due to error:" << GetLastError());
        scan_->failed = true;
        return;
    }

    // Each file is asked about by its path. Ten workers that each allocated one per file would queue at the heap.
    std::wstring pathBuffer;
    // A found name is shorter than MAX_PATH, so folder and name fit without a second allocation.
    pathBuffer.reserve(request.folder.size() + MAX_PATH);
    do {
        if (!ShouldGoOn()) return;
        CountEntry(request, entry, counters, pathBuffer);
    } while (FindNextFileW(search.get(), &entry));

    // FindNextFileW returns FALSE at the end as well as on a failure, and only the last error
    // tells them apart. It has to be read before any other call.
    if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) {
        LOG_AT(site, kLogError,
               (IsRoot(request) ? L"Scan failed due to error:" : L"Scan Failed due to error:") << error);
        scan_->failed = true;
    }
}

void FilesClassifyScanMgr::CountEntry(const ScanRequest& request, const WIN32_FIND_DATAW& entry,
                                      FolderCounters& counters, std::wstring& pathBuffer) {
    const std::wstring_view name = entry.cFileName;
    // Skipping reparse points keeps junctions from leading the walk in circles or counting files
    // twice. The entry "." would request the same folder without end.
    if ((entry.dwFileAttributes & kSkippedAttributes) || name == L"." || name == L"..") return;

    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Counted when it is found, so a folder that later turns out to be closed still counts.
        // The root itself does not.
        ++counters.folders;
        const bool inProgramFiles = IsRoot(request) ? Contains(name, L"Program Files") : request.inProgramFiles;
        _PushScanRequest({request.folder + entry.cFileName + L'\\', inProgramFiles});
    } else {
        const FileType type = request.inProgramFiles ? kFileTypeApplication : fileTypes_.GetFileType(name);
        counters.AddFile(type, SizeOnDisk(request, entry, pathBuffer));
    }
}

uint64_t FilesClassifyScanMgr::SizeOnDisk(const ScanRequest& request, const WIN32_FIND_DATAW& file,
                                          std::wstring& pathBuffer) const {
    // Widened before the shift, which would otherwise exceed the 32 bits of a DWORD. High 1 and
    // low 5 give 4294967301.
    uint64_t size = uint64_t{file.nFileSizeHigh} << 32 | file.nFileSizeLow;
    if (scan_->useCompressedSize) {
        pathBuffer.assign(request.folder).append(file.cFileName);
        // The compressed size can only lower the result. If it cannot be had, the listed size
        // stands.
        size = std::min(size, scan_->volumes.CompressedSize(pathBuffer).value_or(size));
    }
    const uint64_t cluster = scan_->clusterBytes;
    // Rounds up to whole clusters: with 4096, 5000 bytes become 9095 / 4096 * 4096 = 8192, while
    // 4096 and 0 stay as they are.
    return cluster == 0 ? size : (size + cluster - 1) / cluster * cluster;
}

bool FilesClassifyScanMgr::_IsWow64() {
    if (const auto isWow64 = platform::Wow64().IsWow64()) return *isWow64;
    LOG_ERROR(L"IsWow64Process Failed.");
    return false;
}

}  // namespace ostrivan::drive_details
