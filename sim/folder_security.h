// The simulated computer's access lists. Wine keeps none, so they are recorded here, by the paths they were set on,
// and the folders are real folders that anyone may use.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/folder_security.h"
#include "sim/computer.h"

namespace ostrivan::sim {

class FolderSecurity final : public platform::IFolderSecurity {
public:
    struct UserWrite {
        std::wstring path;
        std::wstring user;
    };

    // In lower case, as GetFullPathNameW gives them.
    std::vector<std::wstring> ProtectedFolders() const;
    std::vector<UserWrite> UserWrites() const;
    // Whether the path lies in a protected folder, or is one.
    bool IsProtected(const std::wstring& path) const;

    bool CreateProtectedFolder(const wchar_t* path) override;
    bool LetUserWrite(HANDLE file, HANDLE token) override;

private:
    mutable std::mutex mutex_;
    std::vector<std::wstring> protectedFolders_;
    std::vector<UserWrite> userWrites_;
};

}  // namespace ostrivan::sim
