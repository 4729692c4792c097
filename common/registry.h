// An open registry key. After a failure the thread's last error holds the registry's status.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/handle.h"

namespace ostrivan {

// A value of any type, read as a text up to its first NUL.
struct RegistryValue {
    DWORD type;
    std::wstring text;
};

class RegistryKey {
public:
    RegistryKey() = default;

    static RegistryKey Open(HKEY parent, const std::wstring& path, REGSAM access = KEY_READ);
    static RegistryKey Create(HKEY parent, const std::wstring& path, REGSAM access = KEY_READ | KEY_WRITE);

    explicit operator bool() const { return static_cast<bool>(key_); }
    HKEY get() const { return key_.get(); }

    // Nothing when the key is not open or the value is missing.
    std::optional<RegistryValue> ReadValue(const wchar_t* name) const;
    // Nothing when the key is not open, or the value is missing or of another type. Texts are not expanded.
    std::optional<std::wstring> ReadText(const wchar_t* name) const;
    std::optional<uint32_t> ReadNumber(const wchar_t* name) const;

    bool WriteText(const wchar_t* name, const std::wstring& text) const;
    bool WriteNumber(const wchar_t* name, uint32_t number) const;
    bool Remove(const wchar_t* name) const;

    std::vector<std::wstring> Subkeys() const;

private:
    static void Close(HKEY key) { RegCloseKey(key); }

    UniqueHandle<HKEY, Close> key_;
};

}  // namespace ostrivan
