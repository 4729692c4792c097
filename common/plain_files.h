// Files that the service writes or deletes in a folder that others may write to, such as a volume's root or a folder
// that a user named. Windows and Wine follow a link as they open, and a hard link is the same file under a second name,
// so a path that was checked before the opening proves nothing about what was opened. Instead the file is opened as
// itself and checked on its handle, and then written, renamed and deleted only through that handle.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/handle.h"

namespace ostrivan {

// CreateFileW's arguments, opened with the rights that suit the caller: its own, or a user's (ActiveUser::OpenFile).
using FileOpener =
    std::function<Handle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags)>;
// With the rights of the calling thread.
Handle OpenWithOwnRights(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);

// Makes the file at `path`, whose folder `folder` has open, anew: a name that is there already as anything (a file, a
// folder, a link) fails, and so does a file that turns out not to be the plain file of that name in that folder
// (IsPlainFileIn), which is deleted again. The handle has `access`, DELETE and FILE_READ_ATTRIBUTES. After a failure
// the thread's last error says why.
Handle CreatePlainFile(const FileOpener& open, HANDLE folder, const std::wstring& path, DWORD access, DWORD share,
                       DWORD flags = FILE_ATTRIBUTE_NORMAL);

enum class FoundFile {
    kPlain,    // the plain file of that name, open
    kMissing,  // nothing of that name
    kOther,    // a link, another reparse point, a folder, or a file with a second name
    kFailed,   // could not be opened; the thread's last error says why
};

// What stands at `path`, in the open folder `folder`, opened as itself, never what a link there leads to. The handle,
// with `access`, DELETE and FILE_READ_ATTRIBUTES, is open only for kPlain.
std::pair<Handle, FoundFile> OpenPlainFile(const FileOpener& open, HANDLE folder, const std::wstring& path,
                                           DWORD access, DWORD share);

// A volume's root or another folder, opened for IsPlainFileIn and RenameIntoFolder.
Handle OpenFolderFor(const FileOpener& open, const std::wstring& folder);

// Gives the open file the name `name` in the open folder `folder`, in place of any file of that name, once what is
// written to it has reached the disk. The folder is the one that the handle has open, whatever its path leads to
// meanwhile: a folder moved or a link re-pointed on the way to it changes nothing. `name` must be a plain name
// (IsPlainFileName), which cannot lead out of the folder. The file's handle needs DELETE; the rights of the calling
// thread decide whether it may replace what is there. After a failure the thread's last error says why.
bool RenameIntoFolder(HANDLE file, HANDLE folder, std::wstring_view name);

}  // namespace ostrivan
