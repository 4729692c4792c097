// The one way to load a library at run time.
#pragma once

#include <string>

#include "common/handle.h"

namespace ostrivan {

// Declare it before the objects that it makes, so that it outlives them. When loading or finding fails, the thread's
// last error says why.
class Library {
public:
    Library() = default;
    // A bare file name means the folder of the calling library, never the search path. The library's own imports are
    // looked for beside it first.
    explicit Library(const std::wstring& nameOrPath);

    explicit operator bool() const { return static_cast<bool>(module_); }
    HMODULE get() const { return module_.get(); }
    // Gives up the ownership without freeing, for a library whose objects outlive their maker.
    void LeaveLoaded() { module_.release(); }

    // Null when the library or the export is missing: `library.Find<decltype(GetNewDIM)>("GetNewDIM")`.
    template <class Function>
    Function* Find(const char* name) const {
        return module_ ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(get(), name))) : nullptr;
    }

private:
    static void Free(HMODULE module) { FreeLibrary(module); }

    UniqueHandle<HMODULE, Free> module_;
};

}  // namespace ostrivan
