// A factory library that leaves everything to the test program, which copies it under the names that it needs.
#include <windows.h>

#include "interfaces/storage/object_factory.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

extern "C" int CreateNewObject(ostrivan::IKivCObjFact** out) {
    wchar_t ownPath[MAX_PATH] = {};
    GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), ownPath, MAX_PATH);

    void* const hook = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), "CreateFakeFactory"));
    return reinterpret_cast<int (*)(const wchar_t*, ostrivan::IKivCObjFact**)>(hook)(ownPath, out);
}
