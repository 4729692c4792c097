// Starting diskspd.exe through the command interpreter, reading what it printed, and ending it early.
#include <windows.h>

#include <tlhelp32.h>

#include <sstream>

#include "common/files.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/process.h"
#include "features/benchmark/manager/perf_bench_manager.h"

namespace ostrivan {
namespace {

constexpr int32_t kNotRun = -1;
constexpr int32_t kResultNotRead = -3;
constexpr DWORD kTerminationLimitMs = 5000;

// The interpreter's exit code when it could not start the program. A busy machine can fail that start as it can fail
// the interpreter's own (common/process.h), and the same start works when tried again.
constexpr int32_t kProgramNotStarted = 9009;
constexpr int kStartAttempts = 5;

bool IsOlder(HANDLE process, HANDLE other) {
    const auto creationOf = [](HANDLE handle) {
        FILETIME created{}, ended, kernel, user;
        GetProcessTimes(handle, &created, &ended, &kernel, &user);
        return uint64_t{created.dwHighDateTime} << 32 | created.dwLowDateTime;
    };
    return creationOf(process) < creationOf(other);
}

// Process ids are reused: a process that is older than `parent` is the orphan of an earlier holder of its id.
std::vector<Handle> ChildrenOf(HANDLE parent) {
    std::vector<Handle> children;
    const DWORD parentId = GetProcessId(parent);
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{.dwSize = sizeof entry};
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID != parentId) continue;
        Handle child(OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID));
        if (child && !IsOlder(child.get(), parent)) children.push_back(std::move(child));
    }
    return children;
}

}  // namespace

// 0 with the numbers read; else one of the codes above, or the program's exit code.
int32_t PerfBenchManager::_ExecuteDiskSpd(std::vector<int32_t>& numbers, const std::wstring& program,
                                          const std::wstring& arguments) {
    const std::wstring systemFolder = GetSystemFolder();
    if (systemFolder.empty()) {
        LOG_ERROR(L"Failed to get system path with error: 0x" << std::hex << GetLastError());
        return kNotRun;
    }
    // The interpreter strips one pair of quotes from a command whose path has brackets, as "Program Files (x86)" has.
    const std::wstring command = Quoted(program) + L" " + arguments + L" " + sandboxFile_ + L" > " + resultFile_;
    int32_t code = 0;
    for (int attempt = 1;; ++attempt) {
        if (!RunInterpreter(systemFolder + L"\\cmd.exe", L" /c " + Quoted(command), code)) return kNotRun;
        if (code != kProgramNotStarted || IsStopRequested()) break;
        LOG_ERROR(L"The command interpreter could not start DiskSpd, attempt: " << attempt);
        if (attempt == kStartAttempts) break;
    }
    if (code != 0) {
        if (code != kStoppedExitCode) LOG_ERROR(L"DiskSpd terminated with exit code: " << code);
        return code;
    }
    if (_GetResult(numbers)) return 0;
    LOG_ERROR(L"Failed to get result");
    return kResultNotRead;
}

// False, with the reason logged, when the interpreter did not start or its end could not be read.
bool PerfBenchManager::RunInterpreter(const std::wstring& application, const std::wstring& commandLine,
                                      int32_t& exitCode) {
    const LogSite site = LOG_SITE_AS("PerfBenchManager::_ExecuteDiskSpd");
    Handle process = StartProcess(application.c_str(), commandLine, CREATE_NEW_PROCESS_GROUP,
                                  {.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES, .wShowWindow = SW_HIDE});
    if (!process) {
        LOG_AT(site, kLogError,
               L"Failed to execute the process for DiskSpd with error: 0x" << std::hex << GetLastError());
        return false;
    }
    {
        const std::lock_guard lock(processMutex_);
        processHandle_ = std::move(process);
    }
    if (IsStopRequested()) _TerminateProcessTree();  // the progress thread may have found nothing to end

    if (const DWORD wait = WaitForSingleObject(processHandle_.get(), INFINITE); wait != WAIT_OBJECT_0) {
        LOG_AT(site, kLogError, L"DiskSpd finished with error, 0x" << std::hex << wait);
        return false;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(processHandle_.get(), &code)) {
        LOG_AT(site, kLogError, L"Failed to get exit code with error: 0x" << std::hex << GetLastError());
        return false;
    }
    exitCode = static_cast<int32_t>(code);
    return true;
}

// The output begins with the megabytes a second and the operations a second.
bool PerfBenchManager::_GetResult(std::vector<int32_t>& numbers) const {
    const auto text = ReadTextFile(resultFile_);
    if (!text) {
        LOG_ERROR(L"Result file is not exists, error: 0x" << std::hex << GetLastError());
        return false;
    }
    std::istringstream output(*text);
    int32_t throughput = 0;
    int32_t operations = 0;
    if (!(output >> throughput >> operations) || throughput < 0 || operations < 0) {
        LOG_ERROR(L"Invalid result file format");
        return false;
    }
    numbers = {throughput, operations};
    return true;
}

// The interpreter goes first, so that it cannot start the program after we have looked for it.
void PerfBenchManager::_TerminateProcessTree() {
    const std::lock_guard lock(processMutex_);
    if (!processHandle_) return;

    const LogSite site = LOG_SITE;
    const auto terminate = [&](HANDLE process) {
        if (TerminateProcess(process, static_cast<UINT>(kStoppedExitCode))) {
            WaitForSingleObject(process, kTerminationLimitMs);
        } else {
            LOG_AT(site, kLogError, L"Failed to terminate the process with error: 0x" << std::hex << GetLastError());
        }
    };
    terminate(processHandle_.get());
    for (const Handle& child : ChildrenOf(processHandle_.get())) terminate(child.get());
}

}  // namespace ostrivan
