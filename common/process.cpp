#include "common/process.h"

namespace ostrivan {

Handle StartProcess(const wchar_t* application, std::wstring commandLine, DWORD flags, STARTUPINFOW startup) {
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const bool startedOk = StartWhenBusy([&] {
        return CreateProcessW(application, commandLine.empty() ? nullptr : commandLine.data(), nullptr, nullptr,
                              /*inherit handles*/ FALSE, flags, nullptr, nullptr, &startup, &started);
    });
    if (!startedOk) return {};
    const Handle thread(started.hThread);
    return Handle(started.hProcess);
}

Handle StartTitledProcess(const std::wstring& application, std::wstring commandLine) {
    wchar_t title[] = L"Velmora Ostrivan";
    return StartProcess(application.c_str(), std::move(commandLine), CREATE_NO_WINDOW, {.lpTitle = title});
}

}  // namespace ostrivan
