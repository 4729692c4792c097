#include "common/plain_files.h"

#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/files.h"
#include "common/folders.h"
#include "common/paths.h"

namespace ostrivan {
namespace {

constexpr DWORD kChecking = DELETE | FILE_READ_ATTRIBUTES;

// The last name of a path, which may use either separator.
std::wstring_view NameOf(const std::wstring& path) {
    return std::wstring_view(path).substr(path.find_last_of(L"\\/") + 1);
}

}  // namespace

Handle OpenWithOwnRights(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    return Handle(CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
}

Handle CreatePlainFile(const FileOpener& open, HANDLE folder, const std::wstring& path, DWORD access, DWORD share,
                       DWORD flags) {
    Handle file = open(path, access | kChecking, share, CREATE_NEW, flags | FILE_FLAG_OPEN_REPARSE_POINT);
    if (!file || IsPlainFileIn(file.get(), folder, NameOf(path))) return file;
    DeleteThrough(file.get());
    SetLastError(ERROR_ACCESS_DENIED);
    return Handle();
}

std::pair<Handle, FoundFile> OpenPlainFile(const FileOpener& open, HANDLE folder, const std::wstring& path,
                                           DWORD access, DWORD share) {
    Handle file = open(path, access | kChecking, share, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!file) return {Handle(), IsNotFound(GetLastError()) ? FoundFile::kMissing : FoundFile::kFailed};
    if (!IsPlainFileIn(file.get(), folder, NameOf(path))) return {Handle(), FoundFile::kOther};
    return {std::move(file), FoundFile::kPlain};
}

Handle OpenFolderFor(const FileOpener& open, const std::wstring& folder) {
    return open(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                FILE_FLAG_BACKUP_SEMANTICS);
}

// The native record as Windows lays it out: the flag, then the handle at its own alignment.
static_assert(offsetof(FILE_RENAME_INFORMATION, RootDirectory) == (sizeof(void*) == 8 ? 8 : 4));
static_assert(offsetof(FILE_RENAME_INFORMATION, FileNameLength) == (sizeof(void*) == 8 ? 16 : 8));
static_assert(offsetof(FILE_RENAME_INFORMATION, FileName) == (sizeof(void*) == 8 ? 20 : 12));

// The rename of the native interface, whose target is a name relative to a folder's handle (FILE_RENAME_INFORMATION's
// RootDirectory). SetFileInformationByHandle takes the same record, but Wine makes a full path of its name first and
// then refuses it with a root.
bool RenameIntoFolder(HANDLE file, HANDLE folder, std::wstring_view name) {
    if (!folder || folder == INVALID_HANDLE_VALUE || !IsPlainFileName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    if (!FlushFileBuffers(file)) return false;
    const size_t nameBytes = name.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFORMATION) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = folder;
    rename->FileNameLength = static_cast<ULONG>(nameBytes);
    std::ranges::copy(name, rename->FileName);
    IO_STATUS_BLOCK outcome{};
    const NTSTATUS status =
        NtSetInformationFile(file, &outcome, rename, static_cast<ULONG>(buffer.size()), FileRenameInformation);
    if (NT_SUCCESS(status)) return true;
    SetLastError(RtlNtStatusToDosError(status));
    return false;
}

}  // namespace ostrivan
