#include "common/fault_guard.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace ostrivan {
namespace {

// Where the handler resumes a thread that faulted inside the guard: the buffer of __builtin_setjmp, which holds the
// frame pointer, the resume address and the stack pointer, so that resuming does what __builtin_longjmp would.
struct Recovery {
    void* jump[5];
};

void ResumeAt(const Recovery& recovery, CONTEXT& context) {
    const auto frame = reinterpret_cast<uintptr_t>(recovery.jump[0]);
    const auto resume = reinterpret_cast<uintptr_t>(recovery.jump[1]);
    const auto stack = reinterpret_cast<uintptr_t>(recovery.jump[2]);
#ifdef _WIN64
    context.Rbp = frame;
    context.Rip = resume;
    context.Rsp = stack;
#else
    context.Ebp = frame;
    context.Eip = resume;
    context.Esp = stack;
#endif
}

constexpr DWORD kSeverityMask = 0xC0000000;
constexpr DWORD kSeverityError = 0xC0000000;
constexpr DWORD kVisualCppException = 0xE06D7363;  // C++ exceptions of the other compiler: their own code catches them

bool IsFault(DWORD code) {
    return (code & kSeverityMask) == kSeverityError && code != kVisualCppException;
}

// This library's handler, installed on first use and removed when the library is unloaded. A thread inside the guard
// keeps its Recovery in a thread slot, so the handler leaves every other thread's exceptions alone.
class FaultHandler {
public:
    static FaultHandler& Get() {
        static FaultHandler handler;
        return handler;
    }

    ~FaultHandler() {
        const DWORD slot = slot_.exchange(TLS_OUT_OF_INDEXES);
        if (handler_) RemoveVectoredExceptionHandler(handler_);
        if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
    }

    DWORD Slot() const { return slot_.load(); }

private:
    FaultHandler() {
        const DWORD slot = TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES) return;
        handler_ = AddVectoredExceptionHandler(/*First*/ 1, OnException);
        if (handler_) {
            slot_ = slot;
        } else {
            TlsFree(slot);
        }
    }

    static LONG CALLBACK OnException(EXCEPTION_POINTERS* exception) {
        const DWORD slot = Get().Slot();
        if (slot == TLS_OUT_OF_INDEXES || !IsFault(exception->ExceptionRecord->ExceptionCode)) {
            return EXCEPTION_CONTINUE_SEARCH;
        }
        const DWORD lastError = GetLastError();
        auto* recovery = static_cast<Recovery*>(TlsGetValue(slot));
        SetLastError(lastError);
        if (!recovery) return EXCEPTION_CONTINUE_SEARCH;
        ResumeAt(*recovery, *exception->ContextRecord);
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    std::atomic<DWORD> slot_{TLS_OUT_OF_INDEXES};
    void* handler_ = nullptr;
};

}  // namespace

bool CallCatchingFaults(void (*body)(void*), void* context) {
    const DWORD slot = FaultHandler::Get().Slot();
    if (slot == TLS_OUT_OF_INDEXES) {
        try {
            body(context);
            return true;
        } catch (...) {
            return false;
        }
    }

    const DWORD lastError = GetLastError();
    void* const outer = TlsGetValue(slot);
    Recovery recovery;
    // A fault resumes the thread here, with a non-zero result.
    if (__builtin_setjmp(recovery.jump)) {
        TlsSetValue(slot, outer);
        SetLastError(lastError);
        return false;
    }
    TlsSetValue(slot, &recovery);
    SetLastError(lastError);
    bool finished = false;
    try {
        body(context);
        finished = true;
    } catch (...) {
    }
    TlsSetValue(slot, outer);
    return finished;
}

}  // namespace ostrivan
