#include "platform/sessions.h"

#include <userenv.h>
#include <wtsapi32.h>

#include <cstdlib>
#include <span>

#include "common/access_list.h"
#include "common/owned.h"
#include "common/plain_files.h"
#include "common/process.h"

namespace ostrivan::platform {
namespace {

struct FreeAnswer {
    void operator()(void* memory) const { WTSFreeMemory(memory); }
};

template <class Record>
using Answer = std::unique_ptr<Record, FreeAnswer>;

class WindowsSessions final : public ISessions {
public:
    std::optional<std::vector<DWORD>> Enumerate() override {
        constexpr DWORD kRequestVersion = 1;
        Answer<WTS_SESSION_INFOW> sessions;
        DWORD count = 0;
        if (!WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, kRequestVersion, Out(sessions), &count)) {
            return std::nullopt;
        }
        std::vector<DWORD> ids;
        for (const auto& session : std::span(sessions.get(), count)) ids.push_back(session.SessionId);
        return ids;
    }

    bool IsActive(DWORD sessionId) override {
        Answer<wchar_t> state;
        DWORD size = 0;
        if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, sessionId, WTSConnectState, Out(state), &size)) {
            return false;
        }
        return size >= sizeof(WTS_CONNECTSTATE_CLASS) &&
               *reinterpret_cast<const WTS_CONNECTSTATE_CLASS*>(state.get()) == WTSActive;
    }

    HANDLE OpenUserToken(DWORD sessionId) override {
        HANDLE token = nullptr;
        return WTSQueryUserToken(sessionId, &token) ? token : nullptr;
    }

    HANDLE OpenLinkedToken(HANDLE token) override {
        TOKEN_LINKED_TOKEN linked{};
        DWORD size = 0;
        return GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size) ? linked.LinkedToken
                                                                                           : nullptr;
    }

    HANDLE DuplicateAsPrimary(HANDLE token) override {
        constexpr DWORD kAccess = MAXIMUM_ALLOWED | TOKEN_ALL_ACCESS;
        HANDLE primary = nullptr;
        return DuplicateTokenEx(token, kAccess, nullptr, SecurityImpersonation, TokenPrimary, &primary) ? primary
                                                                                                        : nullptr;
    }

    void CloseToken(HANDLE token) override { CloseHandle(token); }

    void* CreateEnvironment(HANDLE token) override {
        void* environment = nullptr;
        return CreateEnvironmentBlock(&environment, token, /*inherit*/ FALSE) ? environment : nullptr;
    }

    void DestroyEnvironment(void* environment) override { DestroyEnvironmentBlock(environment); }

    HANDLE StartProcess(HANDLE token, const wchar_t* application, wchar_t* commandLine, DWORD creationFlags,
                        void* environment, const wchar_t* folder) override {
        STARTUPINFOW startup{.cb = sizeof startup};
        PROCESS_INFORMATION started{};
        const bool startedOk = StartWhenBusy([&] {
            return CreateProcessAsUserW(token, application, commandLine, nullptr, nullptr, /*inherit handles*/ FALSE,
                                        creationFlags, environment, folder, &startup, &started);
        });
        if (!startedOk) return nullptr;
        const Handle thread(started.hThread);
        return started.hProcess;
    }

    HANDLE OpenFileAs(HANDLE token, const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                      DWORD flags) override {
        HANDLE file = INVALID_HANDLE_VALUE;
        AsUser(token, [&] { file = CreateFileW(path, access, share, nullptr, disposition, flags, nullptr); });
        return file;
    }

    std::optional<DWORD> SessionOfProcess(DWORD process) override {
        DWORD session = 0;
        if (!ProcessIdToSessionId(process, &session)) return std::nullopt;
        return session;
    }

    bool RenameFileAs(HANDLE token, HANDLE file, HANDLE folder, const wchar_t* name) override {
        bool renamed = false;
        AsUser(token, [&] { renamed = RenameIntoFolder(file, folder, name); });
        return renamed;
    }

    std::wstring UserSidOf(HANDLE token) override { return TokenUserSid(token); }

private:
    // The thread's last error stays that of `action`.
    template <class Action>
    static void AsUser(HANDLE token, const Action& action) {
        if (!ImpersonateLoggedOnUser(token)) return;
        action();
        const DWORD error = GetLastError();
        // A service thread that kept the user's rights would act as that user from then on.
        if (!RevertToSelf()) std::abort();
        SetLastError(error);
    }
};

constinit WindowsSessions windowsSessions;

}  // namespace

ISessions* GetPlatformSessions() {
    return &windowsSessions;
}

}  // namespace ostrivan::platform
