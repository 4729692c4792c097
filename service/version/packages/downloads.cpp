// The steps that every package goes through: download, digest, unpacking, signatures.
#include <windows.h>

#include <wininet.h>

#include <algorithm>

#include "common/active_user.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/paths.h"
#include "common/text.h"
#include "common/user_process.h"
#include "interfaces/outside/hash_checker.h"
#include "service/unpacker/unpacker.h"
#include "service/version/packages/function_manager.h"
#include "service/version/packages/sign_checker.h"

namespace ostrivan {
namespace {

bool IsPlainFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileInformationByHandle(file, &information) &&
           !(information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
}

// The download program runs as the user, who may not write in the service's folders: it may write this one file, which
// the service makes and which must not be a link to somewhere else. The download is the service's own.
bool LetUserWriteTarget(const std::wstring& path) {
    const auto user = ActiveUser::OfAsker(RequestContext(), LOG_SITE_AS("FunctionManager::DownloadForServer"));
    if (!user || IsLink(FolderOf(path))) return false;
    const Handle file(CreateFileW(path.c_str(), READ_CONTROL | WRITE_DAC | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return file && IsPlainFile(file.get()) && user->LetWrite(file);
}

// Open for reading only and shared for nothing else, so that it stays as it is while held.
Handle HoldProgramFile(const std::wstring& path) {
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return file && IsPlainFile(file.get()) ? std::move(file) : Handle();
}

}  // namespace

bool FunctionManager::DownloadForServer(const std::wstring& url, const std::wstring& targetPath) {
    constexpr unsigned kDownloadedExitCode = 1;
    try {
        // The download program expects the URL where other programs have their own name.
        std::wstring commandLine = url + L" \"" + targetPath + L"\"";
        unsigned exitCode = 0;
        if (!LetUserWriteTarget(targetPath) ||
            !MPSystemImpWin32::ExecuteProcessAsUser(InModuleFolder(L"Kestrow.exe").c_str(), commandLine.data(),
                                                    &exitCode, /*wait=*/true)) {
            LOG_ERROR(L"Failed to execute process");
            return false;
        }
        return exitCode == kDownloadedExitCode;
    } catch (const std::exception&) {
        LOG_ERROR(L"std exception");
        return false;
    }
}

bool FunctionManager::_HasDigest(const std::wstring& path, ByteView digest) {
    return !digest.empty() && ValidateHash(path.c_str(), digest.data(), static_cast<uint32_t>(digest.size()));
}

PackageResult FunctionManager::_FetchPackage(const LogSite& site, const std::wstring& url, const std::wstring& path,
                                             ByteView digest, const wchar_t* attemptFailed, PartialFile partialFile) {
    for (int attempt = 1;; ++attempt) {
        const bool downloaded = DownloadForServer(url, path);
        if (!DeleteUrlCacheEntryW(url.c_str())) {
            LOG_AT(site, kLogError, L"Failed to clear the cache on URL, error: " << Format("0x%lx", GetLastError()));
        }
        if (downloaded) break;
        if (partialFile == PartialFile::kRemove) RemoveFile(path);
        LOG_AT(site, kLogError, attemptFailed << L", path: " << path);
        if (attempt == kDownloadAttempts) return kNotDownloaded;
    }
    if (_HasDigest(path, digest)) return kPackageOk;
    LOG_AT(site, kLogError, L"Invalid file");
    return kWrongDigest;
}

bool FunctionManager::ProcessUnzip(const std::wstring& programPath, const std::wstring& arguments, int waitFactor) {
    if (!PathExists(programPath)) {
        LOG_ERROR(L"UNZIP Target path not exists");
        LOG_DEBUG(L"UNZIP Target path not exists" << programPath);
        return false;
    }
    return RunUnpacker(LOG_SITE, programPath, arguments, waitFactor);
}

PackageResult FunctionManager::_UnpackPackage(const LogSite& site, const std::wstring& path, const std::wstring& folder,
                                              const wchar_t* unpackFailed) {
    if (!PathExists(UnpackerPath())) {
        LOG_AT(site, kLogError, L"Unzip image was deleted");
        return kNoUnpacker;
    }
    if (ProcessUnzip(UnpackerPath(), UnpackArguments(path, folder), kUnzipWaitFactor)) return kPackageOk;
    LOG_AT(site, kLogError, unpackFailed);
    return kNotUnpacked;
}

bool FunctionManager::SignCheck(const std::wstring& folder, CheckedFiles* checked) {
    LOG_INFO(L"Sign checker start");
    FileList files;
    bool passed = _CollectFilesRecursively(folder, L"", files);
    CheckedFiles held;
    for (const std::wstring& file : files) {
        const std::wstring path = folder + L"\\" + file;
        if (!passed || IsLink(path)) {
            passed = false;
            break;
        }
        if (!_EndsWithNoCase(file, L".dll") && !_EndsWithNoCase(file, L".exe")) continue;
        // Held before it is checked, so that what is installed later is what was checked.
        Handle program = HoldProgramFile(path);
        passed = program && SignChecker::VerifyExecutable(path);
        held.push_back({file, std::move(program)});
    }
    LOG_INFO(L"Sign checker end : " << (passed ? L"success" : L"fail"));
    if (passed && checked) *checked = std::move(held);
    return passed;
}

PackageResult FunctionManager::_CheckSignatures(const LogSite& site, const std::wstring& folder,
                                                CheckedFiles* checked) {
    if (SignCheck(folder, checked)) return kPackageOk;
    LOG_AT(site, kLogError, L"Fail to check validate sign");
    return kBadSignature;
}

}  // namespace ostrivan
