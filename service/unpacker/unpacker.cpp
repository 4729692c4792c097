#include "service/unpacker/unpacker.h"

#include "common/folders.h"
#include "common/paths.h"
#include "common/process.h"
#include "interfaces/outside/hash_checker.h"

namespace ostrivan {
namespace {

constexpr DWORD kInputIdleMilliseconds = 1000;
constexpr DWORD kWaitStepMilliseconds = 5000;

Handle Start(const std::wstring& program, const std::wstring& arguments) {
    std::wstring commandLine = FileNameOf(program);
    if (!arguments.empty() && !arguments.starts_with(L' ')) commandLine += L' ';
    commandLine += arguments;

    return StartTitledProcess(program, commandLine);
}

bool AwaitEnd(HANDLE process, int waitFactor) {
    WaitForInputIdle(process, waitFactor * kInputIdleMilliseconds);
    DWORD outcome = WAIT_TIMEOUT;
    while (outcome == WAIT_TIMEOUT) outcome = WaitForSingleObject(process, waitFactor * kWaitStepMilliseconds);
    return outcome == WAIT_OBJECT_0;
}

}  // namespace

std::wstring UnpackerPath() {
    return InModuleFolder(L"Unzip.exe");
}

std::wstring UnpackArguments(const std::wstring& archive, const std::wstring& folder) {
    return L"-o -x " + Quoted(archive) + L" -d " + Quoted(folder);
}

bool RunUnpacker(const LogSite& site, const std::wstring& program, const std::wstring& arguments, int waitFactor) {
    if (!Base64DecodeAndValidateHash(program.c_str())) {
        LOG_AT(site, kLogError, L"Unzip.exe hash check failed");
        return false;
    }
    const Handle process = Start(program, arguments);
    if (!process) {
        LOG_AT(site, kLogError, L"UNZIP execute error_1, error code : " << GetLastError() << L".");
        return false;
    }
    DWORD exitCode = 0;
    if (!AwaitEnd(process.get(), waitFactor) || !GetExitCodeProcess(process.get(), &exitCode)) {
        LOG_AT(site, kLogError, L"UNZIP execute error_2, error code : " << GetLastError() << L".");
        return false;
    }
    return exitCode == 0;
}

}  // namespace ostrivan
