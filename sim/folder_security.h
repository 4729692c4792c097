// The simulated computer's access lists. Wine keeps none, so they are recorded here, by the paths they were set on,
// and the folders are real folders that anyone may use.
#pragma once

#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/folder_security.h"
#include "sim/computer.h"

namespace ostrivan::sim {

// The full form of a path in lower case, as the simulator's lists of folders hold them.
std::wstring FullLowerPath(const std::wstring& path);
// The same of where an open file or folder is; empty when Windows cannot say. Wine gives the path that the handle was
// opened by, also after the folder has moved.
std::wstring FullLowerPathOf(HANDLE file);

// Which file or folder a handle has open, wherever it has moved: its number on its volume (Wine's volume numbers are
// not steady enough to compare).
std::optional<uint64_t> FileIndexOf(HANDLE file);
std::optional<uint64_t> FileIndexOf(const std::wstring& path);
// Whether the path is one of the folders, or lies in one.
bool LiesIn(const std::wstring& path, std::span<const std::wstring> folders);

class FolderSecurity final : public platform::IFolderSecurity {
public:
    struct UserWrite {
        std::wstring path;
        std::wstring user;
    };

    // Folders and files that a user made and owns, as FullLowerPath gives them; SYSTEM owns all others. Set them before
    // the product looks.
    std::vector<std::wstring> madeByUsers;

    // As FullLowerPath gives them.
    std::vector<std::wstring> ProtectedFolders() const;
    std::vector<UserWrite> UserWrites() const;
    // Whether the path lies in a protected folder, or is one.
    bool IsProtected(const std::wstring& path) const;

    bool CreateProtectedFolder(const wchar_t* path) override;
    bool LetUserWrite(HANDLE file, HANDLE token) override;
    bool IsServiceOwned(const wchar_t* path) override;

private:
    mutable std::mutex mutex_;
    std::vector<std::wstring> protectedFolders_;
    std::vector<UserWrite> userWrites_;
};

}  // namespace ostrivan::sim
