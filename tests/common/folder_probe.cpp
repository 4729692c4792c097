/*
 * Exports a function that gives the module folder as seen from inside the library it is built
 * into.
 */
#include "common/folders.h"

extern "C" const wchar_t* ProbeModuleFolder() {
    return ostrivan::GetModuleFolder();
}
