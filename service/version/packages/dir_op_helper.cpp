#include "service/version/packages/dir_op_helper.h"

#include <algorithm>

#include "common/files.h"
#include "common/folders.h"
#include "common/guard.h"

namespace ostrivan {
namespace {

auto SamePathAs(const std::wstring& path) {
    return [&](const std::wstring& other) { return lstrcmpiW(path.c_str(), other.c_str()) == 0; };
}

}  // namespace

DirOpHelper::~DirOpHelper() {
    Guard(LOG_SITE, [&] { DeleteAllDirs(); });
}

bool DirOpHelper::CreateDir(const std::wstring& path) {
    if (std::ranges::none_of(folders_, SamePathAs(path))) folders_.push_back(path);
    if (IsFolder(path)) {
        LOG_INFO(L"already exists, path: " << path);
        return true;
    }
    if (CreateFolder(path)) return true;
    LOG_ERROR(L"Failed to create the directory, path: " << path);
    return false;
}

void DirOpHelper::Forget(const std::wstring& path) {
    std::erase_if(folders_, SamePathAs(path));
}

void DirOpHelper::DeleteAllDirs() {
    for (const std::wstring& folder : folders_) _DeleteAllFiles(folder);
    folders_.clear();
}

void DirOpHelper::_DeleteAllFiles(const std::wstring& path) {
    if (!PathExists(path)) {
        LOG_ERROR(L"Invalid path: " << path);
    } else if (IsFolder(path)) {
        RemoveTree(path);
    } else if (!RemoveFile(path)) {
        LOG_ERROR(L"Failed to delete the path: " << path << L", error: " << GetLastError());
    }
}

}  // namespace ostrivan
