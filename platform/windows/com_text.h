// An owner for the texts that COM takes and hands out.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <memory>
#include <string>

namespace ostrivan::platform {

struct FreeComText {
    void operator()(BSTR text) const { SysFreeString(text); }
};

using ComText = std::unique_ptr<OLECHAR, FreeComText>;

inline ComText MakeComText(const std::wstring& text) {
    return ComText(SysAllocString(text.c_str()));
}

}  // namespace ostrivan::platform
