#include "common/user_process.h"

#include <string>

#include "common/log.h"
#include "platform/sessions.h"

namespace ostrivan {
namespace {

platform::Token PrimaryTokenOfFirstActiveUser(const std::vector<DWORD>& sessionIds) {
    platform::ISessions& sessions = platform::Sessions();
    for (const DWORD id : sessionIds) {
        if (!sessions.IsActive(id)) continue;
        const platform::Token user(sessions.OpenUserToken(id));
        if (!user) continue;
        const platform::Token linked(sessions.OpenLinkedToken(user.get()));
        platform::Token primary(sessions.DuplicateAsPrimary(linked ? linked.get() : user.get()));
        if (primary) return primary;
    }
    return {};
}

}  // namespace

bool MPSystemImpWin32::ExecuteProcessAsUser(const wchar_t* application, wchar_t* commandLine, unsigned* exitCode,
                                            bool wait) {
    platform::ISessions& sessions = platform::Sessions();
    const auto sessionIds = sessions.Enumerate();
    if (!sessionIds) {
        LOG_ERROR(L"Failed to enum the sessions, ret: " << GetLastError());
        return false;
    }
    const platform::Token token = PrimaryTokenOfFirstActiveUser(*sessionIds);
    if (!token) {
        LOG_ERROR(L"Failed to get user token");
        return false;
    }
    const platform::Environment environment(sessions.CreateEnvironment(token.get()));
    if (!environment) {
        LOG_ERROR(L"Failed to create environment block, err: " << GetLastError());
        return false;
    }

    const std::wstring path = application;
    const std::wstring folder = path.substr(0, path.rfind(L'\\'));
    *exitCode = kNoExitCode;
    const Handle process(sessions.StartProcess(token.get(), application, commandLine,
                                               CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | NORMAL_PRIORITY_CLASS,
                                               environment.get(), folder.c_str()));
    if (!process) return false;

    DWORD code = 0;
    if (wait && WaitForSingleObject(process.get(), INFINITE) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.get(), &code)) {
        *exitCode = code;
    }
    return true;
}

}  // namespace ostrivan
