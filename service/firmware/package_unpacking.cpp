#include "common/files.h"
#include "common/folders.h"
#include "common/guard.h"
#include "service/firmware/fw_update_manager.h"
#include "service/unpacker/unpacker.h"

namespace ostrivan {
namespace {

// The path without the extension of its file name; nothing when that would not name a folder beside the file.
std::optional<std::wstring> StemOf(const std::wstring& path) {
    const size_t nameStart = path.find_last_of(L"\\/") + 1;
    const size_t dot = path.rfind(L'.');
    if (dot == path.npos || dot < nameStart || !IsPlainFileName(path.substr(nameStart, dot - nameStart))) {
        return std::nullopt;
    }
    return path.substr(0, dot);
}

}  // namespace

bool FWUpdateManager::_UnzipFWFile(const std::wstring& packagePath, std::wstring& workFolder) {
    return Guard(LOG_SITE, false, [&] {
        const auto stem = StemOf(packagePath);
        if (!stem) return false;
        if (!PathExists(UnpackerPath())) {
            LOG_ERROR(L"Unzip image not exists");
            return false;
        }
        if (!_ProcessUnzip(UnpackerPath(), UnpackArguments(packagePath, *stem), kUnzipWaitFactor)) {
            LOG_ERROR(L"Failed to execute unzip operation");
            return false;
        }
        if (!RemoveFile(packagePath)) {
            LOG_ERROR(L"Failed to delete file, path: " << packagePath);
            return false;
        }
        workFolder = *stem + L"\\FW";
        if (IsFolder(workFolder)) return true;
        LOG_ERROR(L"FW image not exists, path: " << workFolder);
        return false;
    });
}

bool FWUpdateManager::_ProcessUnzip(const std::wstring& exePath, const std::wstring& arguments, int waitFactor) {
    constexpr const wchar_t* kLogTag = kManagerTag;
    return PathExists(exePath) && RunUnpacker(LOG_SITE, exePath, arguments, waitFactor);
}

}  // namespace ostrivan
