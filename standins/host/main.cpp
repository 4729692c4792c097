// The stand-in service host.
//
//     VelmoraOstrivanSVC                        as the Windows service of that name
//     VelmoraOstrivanSVC --console              until Ctrl+C
//     VelmoraOstrivanSVC --console PROGRAM ...  until that program, started once the service is ready, has ended
#include <windows.h>

#include <process.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/guard.h"
#include "standins/host/service_host.h"

namespace ostrivan::standins {
namespace {

const Event stopRequested;
std::atomic<IUIManager*> manager;  // while the control handler may use it
SERVICE_STATUS_HANDLE statusHandle;

void ReportStatus(DWORD state, DWORD exitCode = NO_ERROR) {
    constexpr DWORD kControls =
        SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_POWEREVENT | SERVICE_ACCEPT_TIMECHANGE;
    constexpr DWORD kWaitHintMs = 60'000;
    SERVICE_STATUS status{.dwServiceType = SERVICE_WIN32_OWN_PROCESS,
                          .dwCurrentState = state,
                          .dwControlsAccepted = state == SERVICE_RUNNING ? kControls : 0,
                          .dwWin32ExitCode = exitCode,
                          .dwWaitHint = kWaitHintMs};
    SetServiceStatus(statusHandle, &status);
}

DWORD WINAPI OnServiceControl(DWORD control, DWORD event, void*, void*) {
    IUIManager* running = manager;
    if (control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN) {
        manager = nullptr;
        stopRequested.Set();
    } else if (running && control == SERVICE_CONTROL_TIMECHANGE) {
        running->SetSystemTimeChangedEvent();
    } else if (running && control == SERVICE_CONTROL_POWEREVENT && event == PBT_APMRESUMEAUTOMATIC) {
        running->NotifyFIT();
    }
    return NO_ERROR;
}

void WINAPI RunAsService(DWORD, wchar_t**) {
    statusHandle = RegisterServiceCtrlHandlerExW(kServiceName, OnServiceControl, nullptr);
    const bool ran = Guard(LOG_SITE, [] {
        const ServiceHost host;
        manager = &host.Manager();
        ReportStatus(SERVICE_RUNNING);
        WaitForSingleObject(stopRequested.get(), INFINITE);
        ReportStatus(SERVICE_STOP_PENDING);
    });
    ReportStatus(SERVICE_STOPPED, ran ? NO_ERROR : ERROR_EXCEPTION_IN_SERVICE);
}

BOOL WINAPI OnConsoleControl(DWORD) {
    stopRequested.Set();
    return TRUE;
}

int RunInConsole(char** command) {
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    const ServiceHost host;
    if (!host.AwaitStartUp()) throw std::runtime_error("the start-up failed; see the log");
    if (*command) return static_cast<int>(_spawnv(_P_WAIT, *command, command));
    WaitForSingleObject(stopRequested.get(), INFINITE);
    return EXIT_SUCCESS;
}

}  // namespace
}  // namespace ostrivan::standins

int main(int count, char** arguments) {
    using namespace ostrivan;
    using namespace standins;
    try {
        if (count > 1 && arguments[1] == std::string_view("--console")) return RunInConsole(arguments + 2);
        const SERVICE_TABLE_ENTRYW services[] = {{const_cast<wchar_t*>(kServiceName), RunAsService}, {}};
        if (StartServiceCtrlDispatcherW(services)) return EXIT_SUCCESS;
        std::fputs("usage: VelmoraOstrivanSVC --console [PROGRAM [ARGUMENT...]]\n", stderr);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "VelmoraOstrivanSVC: %s\n", failure.what());
    }
    return EXIT_FAILURE;
}
