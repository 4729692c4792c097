// The C runtime's few pieces that compiled C++ calls on its own.
#include "tests/interfaces/msvc/runtime.h"

void* operator new(size_t size) {
    return HeapAlloc(GetProcessHeap(), 8 /* zeroed */, size ? size : 1);
}

void operator delete(void* memory) noexcept {
    if (memory) HeapFree(GetProcessHeap(), 0, memory);
}

void operator delete(void* memory, size_t) noexcept {
    operator delete(memory);
}

extern "C" {
int _fltused = 0;

// A pure virtual operation that got called: the table was wrong.
int __cdecl _purecall() {
    peer::Print("pure virtual call\n");
    ExitProcess(3);
    return 0;
}

void* __cdecl memset(void* target, int value, size_t size) {
    auto* bytes = static_cast<volatile unsigned char*>(target);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(value);
    return target;
}

void* __cdecl memcpy(void* target, const void* source, size_t size) {
    auto* to = static_cast<volatile unsigned char*>(target);
    const auto* from = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
    return target;
}
}
