// One run of diskpart, with its script and its result file in the temporary folder. Both files go when the run does.
#pragma once

#include <functional>

#include "common/log.h"
#include "features/over_provisioning/manager/shell_execute_helper.h"

namespace ostrivan::over_provisioning {

class DiskpartRun {
public:
    // What the kinds of run differ in: the middle of their files' names, and their log texts.
    struct Kind {
        const wchar_t* name;
        const wchar_t* noTempFolder;
        const wchar_t* timedOut;
        const wchar_t* timedOutUnderWow64;
        const wchar_t* redirectionStuck;
        const wchar_t* noEvent;
    };

    enum class End {
        kUnprepared,  // nothing was started: its files could not be set up
        kNotStarted,  // nothing was started: Windows refused
        kAbandoned,   // started, and nobody knows what it has done or is still doing
        kFinished,
    };

    static constexpr DWORD kNoExitCode = 0xFFFFFFFF;

    // Failures are logged in the name of `site`.
    DiskpartRun(const LogSite& site, const Kind& kind) : site_(site), kind_(kind) {}
    DiskpartRun(const DiskpartRun&) = delete;
    ~DiskpartRun();

    // `createScript` is one of ShellExecuteHelper's.
    End Execute(int32_t diskNumber,
                const std::function<std::optional<std::wstring>(const DiskpartFiles&)>& createScript);
    DWORD ExitCode() const { return exitCode_; }

    // What diskpart has written so far, in the ANSI code page, with each CR LF as LF.
    std::string Output() const;
    // Gives output that is still on its way half a second.
    void AwaitMoreOutput() const;

private:
    bool PrepareFiles(int32_t diskNumber);
    End Launch(const std::wstring& parameters);

    const LogSite site_;
    const Kind& kind_;
    DiskpartFiles files_;
    Handle waitEvent_;  // unnamed, so that no other run can end this one's waits
    DWORD exitCode_ = kNoExitCode;
};

}  // namespace ostrivan::over_provisioning
