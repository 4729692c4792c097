#include "service/ui_manager/crash_dump.h"

#include <dbghelp.h>

#include "common/folders.h"

namespace ostrivan {
namespace {

// Made beforehand: after a crash the heap cannot be trusted.
wchar_t dumpPath[MAX_PATH];

LONG WINAPI WriteDump(EXCEPTION_POINTERS* exception) {
    const Handle file(CreateFileW(dumpPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    MINIDUMP_EXCEPTION_INFORMATION information{GetCurrentThreadId(), exception, /*ClientPointers*/ FALSE};
    // Stacks and modules only, since the heap holds passwords and keys.
    if (file)
        MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file.get(), MiniDumpNormal, &information, nullptr,
                          nullptr);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

CrashDump::CrashDump() {
    lstrcpynW(dumpPath, InModuleFolder(L"OstCrashdump.mdmp").c_str(), MAX_PATH);
    previous_ = SetUnhandledExceptionFilter(WriteDump);
}

}  // namespace ostrivan
