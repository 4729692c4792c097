/*
 * Execute turns the caller's structure into a Launch, Run logs it and finds its outcome, and Issue
 * makes a handle for the process if the caller wants one. That handle is an event's, so it can be
 * waited on, and it stays valid until CloseProcess erases its entry.
 */
#include "sim/shell.h"

#include "sim/diskpart.h"

namespace ostrivan::sim {

void Shell::Add(Program program) {
    const std::lock_guard lock(mutex_);
    // Put in front, so a later program can take over launches from an earlier one.
    programs_.insert(programs_.begin(), std::move(program));
}

std::vector<Shell::Launch> Shell::Launches() const {
    const std::lock_guard lock(mutex_);
    return launches_;
}

bool Shell::Execute(SHELLEXECUTEINFOW& launch) {
    const auto text = [](const wchar_t* maybe) { return maybe ? maybe : L""; };
    Outcome outcome{.launchError = ERROR_INVALID_PARAMETER};
    if (launch.cbSize == sizeof launch) {
        outcome = Run({text(launch.lpVerb), text(launch.lpFile), text(launch.lpParameters), text(launch.lpDirectory),
                       launch.nShow, launch.fMask});
    }
    const bool started = outcome.launchError == ERROR_SUCCESS;
    // Without SEE_MASK_NOCLOSEPROCESS the exit code is dropped and nothing needs closing.
    launch.hProcess = started && (launch.fMask & SEE_MASK_NOCLOSEPROCESS) ? Issue(outcome.exitCode) : nullptr;
    SetLastError(outcome.launchError);
    return started;
}

std::optional<DWORD> Shell::ExitCode(HANDLE process) {
    const std::lock_guard lock(mutex_);
    const auto found = processes_.find(process);
    if (found != processes_.end()) return found->second.exitCode;
    SetLastError(ERROR_INVALID_HANDLE);
    return std::nullopt;
}

void Shell::CloseProcess(HANDLE process) {
    const std::lock_guard lock(mutex_);
    if (processes_.erase(process) != 0) computer_.HandleClosed();
}

Shell::Outcome Shell::Run(const Launch& launch) {
    std::unique_lock lock(mutex_);
    launches_.push_back(launch);
    // Copied so that the programs run without the lock and may themselves call Add or Launches.
    const std::vector<Program> programs = programs_;
    lock.unlock();

    for (const Program& program : programs) {
        if (const auto outcome = program(launch)) return *outcome;
    }
    return DiskpartOf(computer_).Run(launch).value_or(Outcome{});
}

HANDLE Shell::Issue(DWORD exitCode) {
    Process process{.exitCode = exitCode};
    // With STILL_ACTIVE the event stays unset, so a wait on it runs into its timeout.
    if (exitCode != STILL_ACTIVE) process.ended.Set();
    // Read before the move below takes the event away.
    const HANDLE handle = process.ended.get();

    const std::lock_guard lock(mutex_);
    processes_.emplace(handle, std::move(process));
    computer_.HandleOpened();
    return handle;
}

extern "C" platform::IShell* GetPlatformShell() {
    return &Computer::Current().Component<Shell>();
}

}  // namespace ostrivan::sim
