#include "common/request_origin.h"

#include <windows.h>

#include <cstring>

namespace ostrivan {

// The table of slots lies in the module that built the objects, which says by its exports whether it knows the slots
// after the five; reading a slot to find out would already read past the table of a manager that does not.
IFeatCommonObjs* WithRequestSlots(IFeatCommonObjs* objects) {
    if (!objects) return nullptr;
    const wchar_t* table = nullptr;
    std::memcpy(&table, objects, sizeof table);
    HMODULE module = nullptr;
    constexpr DWORD kByAddress = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExW(kByAddress, table, &module)) return nullptr;
    return GetProcAddress(module, kRequestSlotsExport) ? objects : nullptr;
}

}  // namespace ostrivan
