// The sandbox: a folder in the root of the tested volume, with the test file and the program's result file.
#include <windows.h>

#include <bcrypt.h>
#include <winioctl.h>

#include "common/files.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/paths.h"
#include "common/sizes.h"
#include "common/text.h"
#include "features/benchmark/manager/perf_bench_manager.h"
#include "platform/clock.h"
#include "platform/folder_security.h"
#include "platform/volumes.h"

namespace ostrivan {
namespace {

constexpr int kRemovalAttempts = 5;
constexpr uint32_t kNameAttempts = 100;
constexpr std::chrono::milliseconds kRemovalPause{100};

// Unbuffered writes need aligned memory.
void FreePages(void* pages) {
    VirtualFree(pages, 0, MEM_RELEASE);
}
using Pages = UniqueHandle<void*, FreePages>;

PBM_STATE StateOfSpaceError(DWORD error) {
    if (IsNotFound(error)) return PBM_VOLUME_NOT_FOUND;
    if (error == ERROR_ACCESS_DENIED) return PBM_ACCESS_DENIED;
    return error == ERROR_UNRECOGNIZED_VOLUME ? PBM_VOLUME_UNRECOGNIZED : PBM_ERROR;
}

double InMiB(uint64_t bytes) {
    return static_cast<double>(bytes) / kMiB;
}

bool SwitchCompressionOff(HANDLE file) {
    USHORT format = COMPRESSION_FORMAT_NONE;
    DWORD returned = 0;
    return DeviceIoControl(file, FSCTL_SET_COMPRESSION, &format, sizeof format, nullptr, 0, &returned, nullptr);
}

// A program that was ended a moment ago may still hold the file.
bool RemovePatiently(const std::wstring& path) {
    for (int attempt = 0; attempt < kRemovalAttempts && PathExists(path); ++attempt) {
        if (RemoveFile(path)) return true;
        platform::Clock().Sleep(kRemovalPause);
    }
    return false;
}

}  // namespace

PBM_STATE PerfBenchManager::_PrepareSandbox() {
    if (plan_.testFileBytes > UINT32_MAX) {
        LOG_ERROR(L"Test range is too large: " << plan_.testFileBytes);
        return PBM_ERROR;
    }
    PBM_STATE state = PBM_ERROR;
    for (const char letter : plan_.volumeLetters) {
        const std::wstring root = platform::DriveRoot(letter);
        const auto space = platform::Volumes().Space(root);
        if (!space) {
            const DWORD error = GetLastError();
            LOG_ERROR(L"Failed to get free space available on the volume: " << root << L" with error: " << error);
            state = StateOfSpaceError(error);
        } else if (space->freeBytes < plan_.testFileBytes) {
            LOG_ERROR(L"[" << root << L"] Insufficient free space " << InMiB(space->freeBytes)
                           << L"(MB) available to create file " << InMiB(plan_.testFileBytes) << L"(MB)");
            state = PBM_NO_SPACE;
        } else {
            state = _CreateSandbox(root);
            if (state == PBM_OK || state == PBM_STOP) return state;
            RemoveSandbox();
        }
    }
    LOG_ERROR(L"Failed to find suitable volume for test");
    return state;
}

// The volume's root is open to its users, so whatever already has the sandbox's name, a folder or a link to
// somewhere else, is somebody else's: the sandbox takes the next name. It is the service's alone, so that nobody can
// empty it and turn it into a link while the run lasts.
PBM_STATE PerfBenchManager::_CreateSandbox(const std::wstring& root) {
    const auto failed = [&](DWORD error) {
        LOG_ERROR(L"Failed to create the sandbox with error: 0x" << std::hex << error);
        return IsNotFound(error) || error == ERROR_ACCESS_DENIED ? PBM_ACCESS_DENIED : PBM_ERROR;
    };
    const auto ticks = static_cast<uint32_t>(platform::Clock().Ticks().count());
    std::wstring name;
    for (uint32_t attempt = 0;; ++attempt) {
        name = Utf8ToWide(Format("OstrivanPerf%x", ticks + attempt));
        if (platform::FolderSecurity().CreateProtectedFolder((root + name).c_str())) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS || attempt + 1 == kNameAttempts) return failed(GetLastError());
    }
    sandboxFolder_ = root + name;
    sandboxFile_ = sandboxFolder_ + L"\\" + name + L".dat";
    resultFile_ = sandboxFolder_ + L"\\result.txt";
    if (!HoldSandboxFolder()) return failed(GetLastError());

    const Handle file(CreateFileW(
        sandboxFile_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT,
        nullptr));
    if (!file) return failed(GetLastError());
    if (!SwitchCompressionOff(file.get())) {
        LOG_ERROR(L"Failed to send FSCTL for setting the compression with error: 0x" << std::hex << GetLastError());
    }
    return FillSandbox(file.get());
}

// Random bytes, so that a drive that compresses gains nothing. Whole MiB only.
PBM_STATE PerfBenchManager::FillSandbox(HANDLE file) {
    const LogSite site = LOG_SITE_AS("PerfBenchManager::_CreateSandbox");
    const Pages block(VirtualAlloc(nullptr, kMiB, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!block) {
        LOG_AT(site, kLogError, L"Failed to allocate the virtual memory with error: 0x" << std::hex << GetLastError());
        return PBM_ERROR;
    }
    BCryptGenRandom(nullptr, static_cast<UCHAR*>(block.get()), kMiB, BCRYPT_USE_SYSTEM_PREFERRED_RNG);

    for (uint64_t left = plan_.testFileBytes / kMiB; left > 0; --left) {
        if (IsStopRequested()) {
            LOG_AT(site, kLogError, L"Benchmark stopped");
            return PBM_STOP;
        }
        if (!WriteAll(file, ByteView::Of(block.get(), kMiB))) {
            LOG_AT(site, kLogError, L"Failed to write file with error: 0x" << std::hex << GetLastError());
            return PBM_ERROR;
        }
    }
    return PBM_OK;
}

// Held without sharing the right to delete, the folder can be neither renamed nor replaced while the run lasts, so its
// path leads to it alone. It must be the very folder that was made, not a link put in its place.
bool PerfBenchManager::HoldSandboxFolder() {
    constexpr DWORD kAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | DELETE | SYNCHRONIZE;
    sandboxFolderHandle_.reset(CreateFileW(sandboxFolder_.c_str(), kAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                           nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!sandboxFolderHandle_ || !GetFileInformationByHandle(sandboxFolderHandle_.get(), &information)) return false;
    const DWORD attributes = information.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    sandboxFolderHandle_.reset();
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

void PerfBenchManager::RemoveSandbox() {
    if (!sandboxFolderHandle_) return;  // nothing that this run made
    const LogSite site = LOG_SITE_AS("PerfBenchManager::_Finish");
    if (!RemovePatiently(resultFile_)) {
        LOG_AT(site, kLogError, L"Failed to delete the result file with error: 0x" << std::hex << GetLastError());
    }
    if (!RemovePatiently(sandboxFile_)) {
        LOG_AT(site, kLogError, L"Failed to delete the sandbox with error: 0x" << std::hex << GetLastError());
    }
    FILE_DISPOSITION_INFO disposition{.DeleteFile = TRUE};
    if (!SetFileInformationByHandle(sandboxFolderHandle_.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
        LOG_AT(site, kLogError, L"Failed to delete folder with error: 0x" << std::hex << GetLastError());
    }
    sandboxFolderHandle_.reset();
}

}  // namespace ostrivan
