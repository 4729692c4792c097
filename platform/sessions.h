// Log-on sessions, their users' tokens, and starting a process or opening a file with such a token.
//
// Tokens and environments go into the owners below. A failure gives null or nothing, and the thread's last error says
// why. Any thread may call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/handle.h"

namespace ostrivan::platform {

struct ISessions {
    virtual std::optional<std::vector<DWORD>> Enumerate() = 0;
    virtual bool IsActive(DWORD sessionId) = 0;

    virtual HANDLE OpenUserToken(DWORD sessionId) = 0;
    // The elevated twin of an administrator's filtered token.
    virtual HANDLE OpenLinkedToken(HANDLE token) = 0;
    virtual HANDLE DuplicateAsPrimary(HANDLE token) = 0;
    virtual void CloseToken(HANDLE token) = 0;

    // The user's own environment, with nothing inherited from the caller's.
    virtual void* CreateEnvironment(HANDLE token) = 0;
    virtual void DestroyEnvironment(void* environment) = 0;

    // An ordinary process handle. No handles are inherited.
    virtual HANDLE StartProcess(HANDLE token, const wchar_t* application, wchar_t* commandLine, DWORD creationFlags,
                                void* environment, const wchar_t* folder) = 0;

    // CreateFileW with the rights of the token's user, for a service that must write only where that user may. The
    // calling thread is itself again when it returns.
    virtual HANDLE OpenFileAs(HANDLE token, const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                              DWORD flags) = 0;

    // The session in which a process runs, and so whose user it acts for.
    virtual std::optional<DWORD> SessionOfProcess(DWORD process) = 0;

    // RenameIntoFolder with the rights of the token's user, so that it replaces only what that user may. The calling
    // thread is itself again when it returns.
    virtual bool RenameFileAs(HANDLE token, HANDLE file, HANDLE folder, const wchar_t* name) = 0;

    // The SID of a token's user, as text (S-1-5-...); empty when it cannot be asked.
    virtual std::wstring UserSidOf(HANDLE token) = 0;

protected:
    ~ISessions() = default;
};

extern "C" ISessions* GetPlatformSessions();

inline ISessions& Sessions() {
    return *GetPlatformSessions();
}

inline void CloseSessionToken(HANDLE token) {
    Sessions().CloseToken(token);
}
inline void DestroySessionEnvironment(void* environment) {
    Sessions().DestroyEnvironment(environment);
}

using Token = UniqueHandle<HANDLE, CloseSessionToken>;
using Environment = UniqueHandle<void*, DestroySessionEnvironment>;

}  // namespace ostrivan::platform
