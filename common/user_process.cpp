#include "common/user_process.h"

#include <string>

#include "common/active_user.h"
#include "common/paths.h"

namespace ostrivan {

bool MPSystemImpWin32::ExecuteProcessAsUser(const wchar_t* application, wchar_t* commandLine, unsigned* exitCode,
                                            bool wait) {
    const auto user = ActiveUser::OfAsker(RequestContext(), LOG_SITE);
    if (!user) return false;

    const std::wstring folder = FolderOf(application);
    *exitCode = kNoExitCode;
    const Handle process = user->StartProcess(application, commandLine, folder.c_str());
    if (!process) return false;

    DWORD code = 0;
    if (wait && WaitForSingleObject(process.get(), INFINITE) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.get(), &code)) {
        *exitCode = code;
    }
    return true;
}

}  // namespace ostrivan
