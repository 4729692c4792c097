// Starts a program on the desktop of the logged-on user, from a service that runs in the system's own session, and
// tells which Windows that is.
#pragma once

#include <cstdint>

namespace ostrivan {

class MPSystemImpWin32 {
public:
    // Starts `application` in its own folder as the first active session's user, elevated where that user can be: for
    // what the service does for the machine (a drive that arrived, its updates), never for one user's request.
    // False when there is no such user or the program did not start. `*exitCode` becomes kNoExitCode just before the
    // start and, with `wait`, the program's exit code. Windows may write into `commandLine`, which may be null.
    static bool ExecuteProcessAsUser(const wchar_t* application, wchar_t* commandLine, unsigned* exitCode, bool wait);

    static constexpr unsigned kNoExitCode = 0xFFFFFFFF;

    // The first success is remembered for as long as the library is loaded. A failure leaves the outputs untouched,
    // and makes both questions below answer false.
    static bool GetWindowsVersion(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* revision);
    static bool IsWindows10();
    static bool IsWindowsVersion10RS2OrGreater();

private:
    static constexpr const wchar_t* kLogTag = L"MPSystem";
};

}  // namespace ostrivan
