#include "common/access_list.h"

#include <sddl.h>

#include <cwchar>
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

namespace {

// The token's TOKEN_USER, or nothing when it cannot be asked.
std::vector<BYTE> TokenUserOf(HANDLE token) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)) return {};
    return user;
}

PSID SidOf(std::vector<BYTE>& user) {
    return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

}  // namespace

std::wstring TokenUserSid(HANDLE token) {
    std::vector<BYTE> user = TokenUserOf(token);
    return user.empty() ? std::wstring() : SidText(SidOf(user));
}

std::wstring SidText(const void* sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(const_cast<void*>(sid), &text)) return {};
    std::wstring written = text;
    LocalFree(text);
    return written;
}

namespace {

std::wstring ProcessTokenUserSid(HANDLE process) {
    HANDLE token = nullptr;
    if (!process || !OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    const Handle owned(token);
    return TokenUserSid(token);
}

}  // namespace

std::wstring CurrentUserSid() {
    return ProcessTokenUserSid(GetCurrentProcess());
}

std::wstring ProcessUserSid(DWORD process) {
    const Handle opened(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, /*inherit*/ FALSE, process));
    return ProcessTokenUserSid(opened.get());
}

UserKey ProcessUser(DWORD process) {
    const Handle opened(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, /*inherit*/ FALSE, process));
    HANDLE token = nullptr;
    if (!opened || !OpenProcessToken(opened.get(), TOKEN_QUERY, &token)) return {};
    const Handle ownedToken(token);
    std::vector<BYTE> user = TokenUserOf(token);
    if (user.empty() || !IsValidSid(SidOf(user))) return {};
    return UserKey::Of(SidOf(user), GetLengthSid(SidOf(user)));
}

UserKey UserOfSid(const wchar_t* sid) {
    // "S-1-", an authority of 48 bits (from 2^32 on the string form writes it as "0x" and 12 hexadecimal digits; in
    // decimal it takes at most 15), and at most 15 sub-authorities of 32 bits, each after a "-".
    constexpr size_t kLongestSidText = 4 + 15 + 15 * (1 + 10);
    // Judged before the conversion: under Wine it takes an empty text for a SID at 64 bits, and faults on one of some
    // thousands of characters.
    const size_t length = sid ? wcsnlen(sid, kLongestSidText + 1) : 0;
    if (length == 0 || length > kLongestSidText) return {};
    PSID binary = nullptr;
    if (!ConvertStringSidToSidW(sid, &binary)) return {};
    const std::unique_ptr<void, decltype(&LocalFree)> owned(binary, &LocalFree);
    return UserKey::Of(binary, GetLengthSid(binary));
}

}  // namespace ostrivan
