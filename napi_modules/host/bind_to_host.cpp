// The Node-API is exported by the host program, which is called "node.exe" only when it is plain Node.js. An addon
// therefore imports it from no file by name: as the addon loads, each import's slot is pointed at the running
// program's export, whatever the program is called. A function that the host lacks stays null.
#include <windows.h>

// The name under which the compiler calls an imported function through its slot.
#if defined(__i386__)
#define NODE_API_SLOT(name) "__imp__" #name
#else
#define NODE_API_SLOT(name) "__imp_" #name
#endif

#define NODE_API_IMPORT(name) void* name##_slot __asm__(NODE_API_SLOT(name)) = nullptr;
extern "C" {
#include "napi_modules/host/node_api_imports.inc"
}
#undef NODE_API_IMPORT

namespace {

struct Import {
    void** slot;
    const char* name;
};

#define NODE_API_IMPORT(name) {&name##_slot, #name},
constexpr Import kImports[] = {
#include "napi_modules/host/node_api_imports.inc"
};
#undef NODE_API_IMPORT

// Before any other initialiser of the addon, so that nothing can call through an empty slot.
[[gnu::constructor(101)]] void BindToHost() {
    const HMODULE host = GetModuleHandleW(nullptr);
    for (const Import& import : kImports) *import.slot = reinterpret_cast<void*>(GetProcAddress(host, import.name));
}

}  // namespace
