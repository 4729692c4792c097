#include "service/version/packages/file_move.h"

#include "common/files.h"
#include "common/folders.h"

namespace ostrivan {
namespace {

bool IsFreeToMove(const std::wstring& path) {
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    return static_cast<bool>(Handle(CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr)));
}

void LogNotDeleted(const LogSite& site, const std::wstring& path) {
    LOG_AT(site, kLogError, L"Failed to delete the path: " << path << L", error: " << GetLastError());
}

}  // namespace

MoveResult MoveOver(const LogSite& site, const std::wstring& source, const std::wstring& target) {
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return MoveResult::kMoved;

    const DWORD error = GetLastError();
    const bool targetIsInTheWay = PathExists(target) && IsFreeToMove(source);
    SetLastError(error);
    if (!targetIsInTheWay) return MoveResult::kFailed;
    LogNotDeleted(site, target);
    return MoveResult::kTargetStays;
}

bool RemoveFileOrLog(const LogSite& site, const std::wstring& path) {
    if (RemoveFile(path)) return true;
    LogNotDeleted(site, path);
    return false;
}

}  // namespace ostrivan
