// What a small program or library built for the Windows C++ ABI needs when it has no C runtime: memory, a few calls
// of the system, output and checks. Nothing here may need a constructor at load time, since nothing would run it.
#pragma once

using size_t = decltype(sizeof(0));

extern "C" {
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* library, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* library);
__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* data, unsigned long size, unsigned long* written,
                                              void* overlapped);
__declspec(dllimport) void* __stdcall GetProcessHeap();
__declspec(dllimport) void* __stdcall HeapAlloc(void* heap, unsigned long flags, size_t size);
__declspec(dllimport) int __stdcall HeapFree(void* heap, unsigned long flags, void* memory);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);
__declspec(dllimport) void __stdcall Sleep(unsigned long milliseconds);
__declspec(dllimport) int __stdcall SetEnvironmentVariableA(const char* name, const char* value);
void* __cdecl memcpy(void* target, const void* source, size_t size);
}

namespace peer {

inline bool Same(const char* a, const char* b) {
    if (!a || !b) return a == b;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

inline bool Contains(const char* text, const char* part) {
    if (!text) return false;
    for (; *text; ++text) {
        const char* t = text;
        const char* p = part;
        while (*p && *t == *p) ++t, ++p;
        if (!*p) return true;
    }
    return false;
}

inline void Print(const char* text) {
    unsigned long length = 0;
    while (text && text[length]) ++length;
    unsigned long written = 0;
    WriteFile(GetStdHandle(static_cast<unsigned long>(-11)), text ? text : "(null)", text ? length : 6, &written,
              nullptr);
}

// The number of failed checks of the program.
inline int failures = 0;

inline void Check(bool holds, const char* what, const char* about = nullptr) {
    if (holds) return;
    ++failures;
    Print("FAILED: ");
    Print(what);
    if (about) {
        Print(" (");
        Print(about);
        Print(")");
    }
    Print("\n");
}

// Waits up to ten seconds for something that another thread does.
template <class Condition>
bool Eventually(Condition condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        Sleep(10);
    }
    return condition();
}

template <class Function>
Function* Export(void* library, const char* name) {
    return reinterpret_cast<Function*>(GetProcAddress(library, name));
}

}  // namespace peer
