/*
 * Builds the integrity check's file in three steps: a self-deleting Windows file, its full length
 * on the volume, and a C stream over the same handle. Ownership moves from the Handle to the
 * descriptor and then to the stream, so a failure on the way closes the file, and closing deletes
 * it. Each failure is logged and ends in null.
 */
#include "features/diagnosis/module/test_file.h"

#include <io.h>

#include "common/files.h"
#include "common/log.h"
#include "interfaces/diagnosis/diagnosis_manager.h"
#include "platform/volumes.h"

namespace ostrivan {
namespace {

constexpr char kFunction[] = "Yelvan::_ManageFileHandle";

Handle CreateSelfDeletingFile(const std::wstring& root, uint32_t disk) {
    wchar_t path[MAX_PATH] = {};
    if (GetTempFileNameW(root.c_str(), L"OST", 0, path) == 0) {
        LOG_AT(LOG_SITE_AS(kFunction), kLogError, L"Failed to create temp file name");
        return {};
    }
    // GetTempFileNameW with 0 has already created an empty file of this name, so CREATE_NEW would
    // fail here. Share mode 0 keeps others from opening it during the check.
    Handle file(
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file) {
        // Taken first, because logging may change the last error.
        const DWORD error = GetLastError();
        LOG_AT(LOG_SITE_AS(kFunction), kLogError,
               L"Failed to create file handle for disk " << disk << L" with err " << error);
        RemoveFile(path);  // choosing the name has created it
    }
    return file;
}

TestFile OpenStream(Handle file) {
    constexpr const wchar_t* kLogTag = L"Corvish";
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), 0);
    if (descriptor == -1) {
        LOG_AT(LOG_SITE_AS(kFunction), kLogError, L"Failed to open osfhandle");
        return nullptr;
    }
    // Given up only once the descriptor exists; with two owners the handle would be closed twice.
    file.release();  // the descriptor owns it now
    TestFile stream(_fdopen(descriptor, "w+b"));
    if (!stream) {
        LOG_AT(LOG_SITE_AS(kFunction), kLogError, L"Failed to fdopen");
        _close(descriptor);
    }
    return stream;
}

}  // namespace

TestFile CreateTestFile(const std::wstring& root, uint32_t disk) {
    if (root.empty()) {
        LOG_AT(LOG_SITE_AS(kFunction), kLogError, L"Failed to find the volume");
        return nullptr;
    }
    Handle file = CreateSelfDeletingFile(root, disk);
    if (!file) return nullptr;
    if (!platform::Volumes().SetFileLength(file.get(), kIntegrityFileBytes)) {
        LOG_AT(LOG_SITE_AS(kFunction), kLogError, L"Failed to get space for 1GB File");
        return nullptr;
    }
    // The stream starts where the handle stands, and the first write must go to offset 0.
    if (!SetFilePointerEx(file.get(), {}, nullptr, FILE_BEGIN)) {
        LOG_AT(LOG_SITE_AS(kFunction), kLogError, L"Failed to set file pointer to the beginning");
        return nullptr;
    }
    return OpenStream(std::move(file));
}

}  // namespace ostrivan
