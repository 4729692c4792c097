#include "common/access_list.h"

#include <sddl.h>

#include <system_error>
#include <vector>

#include "common/handle.h"

namespace ostrivan {

AccessList::AccessList(const std::wstring& descriptor) {
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor.c_str(), SDDL_REVISION_1, &made, nullptr))
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "access list");
    descriptor_.reset(made);
    attributes_ = {sizeof attributes_, made, /*inherit*/ FALSE};
}

bool IsPipeServed(const std::string& path) {
    return WaitNamedPipeA(path.c_str(), 1) || GetLastError() != ERROR_FILE_NOT_FOUND;
}

std::wstring CurrentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    const Handle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    wchar_t* text = nullptr;
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text))
        return {};
    std::wstring sid = text;
    LocalFree(text);
    return sid;
}

}  // namespace ostrivan
