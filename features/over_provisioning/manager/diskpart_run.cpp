#include "features/over_provisioning/manager/diskpart_run.h"

#include "common/files.h"
#include "common/folders.h"
#include "platform/clock.h"
#include "platform/wow64.h"

namespace ostrivan::over_provisioning {
namespace {

using namespace std::chrono_literals;
using End = DiskpartRun::End;

constexpr auto kRunLimit = 6min;
constexpr auto kPollInterval = 500ms;

// How an attempt to run "cmd" went. It logs nothing, since the logger may have to be loaded first.
struct Attempt {
    End end;
    DWORD error = ERROR_SUCCESS;
    DWORD exitCode = DiskpartRun::kNoExitCode;
};

Attempt StartAndWait(const std::wstring& parameters) {
    SHELLEXECUTEINFOW launch = ShellExecuteHelper::InitExecuteInfo();
    launch.lpParameters = parameters.c_str();
    if (!platform::Shell().Execute(launch)) return {End::kNotStarted, GetLastError()};

    const platform::ShellProcess process(launch.hProcess);
    if (!process || !platform::Clock().WaitFor(process.get(), kRunLimit)) return {End::kAbandoned};
    return {.end = End::kFinished,
            .exitCode = platform::Shell().ExitCode(process.get()).value_or(DiskpartRun::kNoExitCode)};
}

}  // namespace

DiskpartRun::~DiskpartRun() {
    if (files_.script.empty()) return;
    RemoveFile(files_.script);
    RemoveFile(files_.result);
}

End DiskpartRun::Execute(int32_t diskNumber,
                         const std::function<std::optional<std::wstring>(const DiskpartFiles&)>& createScript) {
    waitEvent_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!waitEvent_) {
        LOG_AT(site_, kLogError, kind_.noEvent << GetLastError());
        return End::kUnprepared;
    }
    if (!PrepareFiles(diskNumber)) return End::kUnprepared;
    const auto parameters = createScript(files_);
    return parameters ? Launch(*parameters) : End::kUnprepared;
}

std::string DiskpartRun::Output() const {
    std::string text;
    for (const char c : ReadTextFile(files_.result).value_or("")) {
        if (c == '\n' && text.ends_with('\r')) text.pop_back();
        text += c;
    }
    return text;
}

void DiskpartRun::AwaitMoreOutput() const {
    platform::Clock().Pause(kPollInterval, waitEvent_.get());
}

bool DiskpartRun::PrepareFiles(int32_t diskNumber) {
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) {
        LOG_AT(site_, kLogError, kind_.noTempFolder << GetLastError());
        return false;
    }
    const std::wstring stem = folder + std::to_wstring(diskNumber) + L"Commit" + kind_.name;
    files_ = {stem + L"Script.txt", stem + L"Result.txt"};

    // What an earlier run wrote must not be taken for this one's answer.
    if (PathExists(files_.result) && !RemoveFile(files_.result)) {
        LOG_AT(site_, kLogError, L"Failed to delete " << files_.result << L" with error code " << GetLastError());
        return false;
    }
    return true;
}

// Only the 64-bit diskpart works on 64-bit Windows, and redirection hides it from a 32-bit process.
End DiskpartRun::Launch(const std::wstring& parameters) {
    platform::IWow64& wow64 = platform::Wow64();
    const bool redirected = wow64.IsWow64().value_or(false);
    void* saved = nullptr;
    if (redirected && !wow64.DisableRedirection(&saved)) {
        LOG_AT(site_, kLogError, L"Failed to disable redirection with error code " << GetLastError());
        return End::kNotStarted;
    }

    const Attempt attempt = StartAndWait(parameters);
    exitCode_ = attempt.exitCode;

    if (redirected && !wow64.RevertRedirection(saved)) {
        LOG_AT(site_, kLogError, kind_.redirectionStuck);
        return End::kAbandoned;
    }
    if (attempt.end == End::kNotStarted) {
        LOG_AT(site_, kLogError, L"Failed to start diskpart with error code " << attempt.error);
    } else if (attempt.end == End::kAbandoned) {
        LOG_AT(site_, kLogError, (redirected ? kind_.timedOutUnderWow64 : kind_.timedOut));
    }
    return attempt.end;
}

}  // namespace ostrivan::over_provisioning
