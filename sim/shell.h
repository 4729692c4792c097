// The simulated computer's shell. It records what it is asked to start and never starts it. A launch ends at once with
// the exit code 0, unless a program that was added here claims it or it is one of diskpart (sim/diskpart.h).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "sim/computer.h"

namespace ostrivan::sim {

class Shell final : public platform::IShell {
public:
    struct Launch {
        std::wstring verb;
        std::wstring file;
        std::wstring parameters;
        std::wstring folder;
        int show;
        ULONG mask;
    };

    struct Outcome {
        DWORD launchError = ERROR_SUCCESS;  // ERROR_CANCELLED is a user who refuses the elevation
        DWORD exitCode = 0;                 // STILL_ACTIVE is a program that hangs
    };

    // Does a program's work, on the launching thread; gives nothing for a launch that is not its own.
    using Program = std::function<std::optional<Outcome>(const Launch&)>;

    explicit Shell(Computer& computer) : computer_(computer) {}

    // The program added last is asked first.
    void Add(Program program);

    // Every attempt, also those that failed.
    std::vector<Launch> Launches() const;

    bool Execute(SHELLEXECUTEINFOW& launch) override;
    std::optional<DWORD> ExitCode(HANDLE process) override;
    void CloseProcess(HANDLE process) override;

private:
    struct Process {
        Event ended;
        DWORD exitCode;
    };

    Outcome Run(const Launch& launch);
    HANDLE Issue(DWORD exitCode);

    Computer& computer_;
    mutable std::mutex mutex_;
    std::vector<Program> programs_;
    std::vector<Launch> launches_;
    std::map<HANDLE, Process> processes_;
};

}  // namespace ostrivan::sim
