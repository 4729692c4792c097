// Starts a program on the desktop of the logged-on user, from a service that runs in the system's own session.
#pragma once

namespace ostrivan {

class MPSystemImpWin32 {
public:
    // Starts `application` in its own folder as the first active session's user, elevated where that user can be.
    // False when there is no such user or the program did not start. `*exitCode` becomes kNoExitCode just before the
    // start and, with `wait`, the program's exit code. Windows may write into `commandLine`, which may be null.
    static bool ExecuteProcessAsUser(const wchar_t* application, wchar_t* commandLine, unsigned* exitCode, bool wait);

    static constexpr unsigned kNoExitCode = 0xFFFFFFFF;

private:
    static constexpr const wchar_t* kLogTag = L"MPSystem";
};

}  // namespace ostrivan
