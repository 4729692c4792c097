// Access lists for the folders and files that the service keeps where every user may write, as under the common
// application-data folder. Wine enforces no access lists, so the simulator records what was asked instead.
//
// Any thread may call. After a failure the thread's last error says why.
#pragma once

#include <windows.h>

namespace ostrivan::platform {

struct IFolderSecurity {
    // Creates one folder that only SYSTEM and the Administrators may use, with nothing inherited from its parent;
    // what is made in it inherits the same. Fails, as CreateDirectoryW does, when the name exists.
    virtual bool CreateProtectedFolder(const wchar_t* path) = 0;
    // Lets the token's user read and write the open file, besides those who may already.
    virtual bool LetUserWrite(HANDLE file, HANDLE token) = 0;
    // Whether SYSTEM or the Administrators own the folder or file itself, not what a link leads to. What a user made,
    // that user owns, and may have given to anyone.
    virtual bool IsServiceOwned(const wchar_t* path) = 0;

protected:
    ~IFolderSecurity() = default;
};

extern "C" IFolderSecurity* GetPlatformFolderSecurity();

inline IFolderSecurity& FolderSecurity() {
    return *GetPlatformFolderSecurity();
}

}  // namespace ostrivan::platform
