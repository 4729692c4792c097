#include "platform/folder_security.h"

#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <vector>

#include "common/handle.h"

namespace ostrivan::platform {
namespace {

// Full control for SYSTEM and the Administrators, inherited by files and folders; protected from the parent's list.
constexpr wchar_t kProtectedFolder[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

struct FreeLocal {
    void operator()(void* memory) const { LocalFree(memory); }
};

class WindowsFolderSecurity final : public IFolderSecurity {
public:
    bool CreateProtectedFolder(const wchar_t* path) override {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kProtectedFolder, SDDL_REVISION_1, &descriptor,
                                                                  nullptr)) {
            return false;
        }
        const std::unique_ptr<void, FreeLocal> owned(descriptor);
        SECURITY_ATTRIBUTES attributes{.nLength = sizeof attributes, .lpSecurityDescriptor = descriptor};
        return CreateDirectoryW(path, &attributes);
    }

    bool LetUserWrite(HANDLE file, HANDLE token) override {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<BYTE> user(size);
        if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)) return false;

        PACL current = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (const DWORD error = GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                                &current, nullptr, &descriptor);
            error != ERROR_SUCCESS) {
            SetLastError(error);
            return false;
        }
        const std::unique_ptr<void, FreeLocal> ownedDescriptor(descriptor);

        EXPLICIT_ACCESSW entry{.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE,
                               .grfAccessMode = GRANT_ACCESS,
                               .grfInheritance = NO_INHERITANCE};
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.TrusteeType = TRUSTEE_IS_USER;
        entry.Trustee.ptstrName = static_cast<wchar_t*>(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
        PACL extended = nullptr;
        if (const DWORD error = SetEntriesInAclW(1, &entry, current, &extended); error != ERROR_SUCCESS) {
            SetLastError(error);
            return false;
        }
        const std::unique_ptr<void, FreeLocal> ownedList(extended);
        const DWORD error =
            SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, extended, nullptr);
        SetLastError(error);
        return error == ERROR_SUCCESS;
    }

    bool IsServiceOwned(const wchar_t* path) override {
        const Handle item(CreateFileW(path, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr));
        if (!item) return false;
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (const DWORD error = GetSecurityInfo(item.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                                nullptr, nullptr, &descriptor);
            error != ERROR_SUCCESS) {
            SetLastError(error);
            return false;
        }
        const std::unique_ptr<void, FreeLocal> ownedDescriptor(descriptor);
        return IsWellKnownSid(owner, WinLocalSystemSid) || IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
    }
};

constinit WindowsFolderSecurity windowsFolderSecurity;

}  // namespace

IFolderSecurity* GetPlatformFolderSecurity() {
    return &windowsFolderSecurity;
}

}  // namespace ostrivan::platform
