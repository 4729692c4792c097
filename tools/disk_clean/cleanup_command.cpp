// The command lines that a handler wants run before and after its purge.
#include "common/process.h"
#include "tools/disk_clean/light_logger.h"
#include "tools/disk_clean/zammet_handle.h"

namespace ostrivan::clean {
namespace {

// Up to the first space outside quotes. A quote mark counts only at the edge of a word.
std::wstring ProgramOf(const std::wstring& command) {
    bool inQuotes = false;
    for (size_t i = 0; i < command.size(); ++i) {
        if (command[i] == L' ' && !inQuotes) return command.substr(0, i);
        if (command[i] != L'"') continue;
        if (i == 0 || command[i - 1] == L' ') inQuotes = true;
        if (i + 1 == command.size() || command[i + 1] == L' ') inQuotes = false;
    }
    return command;
}

std::wstring WithProgramQuoted(const std::wstring& command) {
    const std::wstring program = ProgramOf(command);
    std::wstring line = program;
    if (!program.starts_with(L'"')) line.insert(0, 1, L'"');
    if (!program.ends_with(L'"')) line += L'"';

    const bool hasArguments = command.size() > program.size() + 1;
    return hasArguments ? line + command.substr(program.size()) : line;
}

}  // namespace

void ZammetHandle::_RunProcHint(const std::wstring& command) {
    const Handle process = StartProcess(nullptr, WithProgramQuoted(command));
    if (!process) {
        ZAMMET_ERROR(L"Failed to execute the process for RunProcHint with error: 0x" << std::hex << GetLastError());
        return;
    }

    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process.get(), &exitCode)) {
        ZAMMET_ERROR(L"Failed to get exit code with error: 0x" << std::hex << GetLastError());
    } else if (exitCode != 0) {
        ZAMMET_ERROR(L"RunProcHint terminated with exit code: " << static_cast<int32_t>(exitCode));
    }
}

}  // namespace ostrivan::clean
