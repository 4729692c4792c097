// Who may use an object that this process creates, such as a pipe.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "interfaces/user_key.h"

namespace ostrivan {

// Security attributes from a descriptor in the security descriptor definition language, e.g. L"D:P(A;;GA;;;SY)".
class AccessList {
public:
    // Throws std::system_error when the text is not a descriptor.
    explicit AccessList(const std::wstring& descriptor);

    SECURITY_ATTRIBUTES* get() { return &attributes_; }

private:
    std::unique_ptr<void, decltype(&LocalFree)> descriptor_{nullptr, &LocalFree};
    SECURITY_ATTRIBUTES attributes_{};
};

// Whether some process serves a pipe of that path (\\.\pipe\...), free or busy. Before it makes the first instance,
// a server that must be the only one asks this as well as giving FILE_FLAG_FIRST_PIPE_INSTANCE, which not every
// Windows emulation enforces.
bool IsPipeServed(const std::string& path);

// The SID of the user whom this process, or that one, runs as, as text (S-1-5-...), or empty when it cannot be asked.
std::wstring CurrentUserSid();
std::wstring ProcessUserSid(DWORD process);
// The same for a token opened with TOKEN_QUERY.
std::wstring TokenUserSid(HANDLE token);
// The user whom that process runs as, from its token: no user when it cannot be asked.
UserKey ProcessUser(DWORD process);
// A SID as text (S-1-5-...), or empty when it cannot be written.
std::wstring SidText(const void* sid);

// The user of a SID in that text, such as ProcessUserSid gives; no user for null or for a text that is no SID, such as
// an empty one or one longer than a SID's can be.
UserKey UserOfSid(const wchar_t* sid);

}  // namespace ostrivan
