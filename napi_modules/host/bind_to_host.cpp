// The Node-API is exported by the host program, which is called "node.exe" only when it is plain Node.js. The imports
// are therefore delay-loaded, and this hook points them at the running program, whatever its name.
#include <windows.h>

#include <delayimp.h>

namespace {

FARPROC WINAPI BindToHost(unsigned event, DelayLoadInfo*) {
    if (event != dliNotePreLoadLibrary) return nullptr;
    return reinterpret_cast<FARPROC>(GetModuleHandleW(nullptr));
}

}  // namespace

PfnDliHook __pfnDliNotifyHook2 = BindToHost;
