#include "common/registry.h"

#include "common/owned.h"

namespace ostrivan {
namespace {

bool Succeeded(LSTATUS status) {
    SetLastError(static_cast<DWORD>(status));
    return status == ERROR_SUCCESS;
}

}  // namespace

RegistryKey RegistryKey::Open(HKEY parent, const std::wstring& path, REGSAM access) {
    RegistryKey key;
    Succeeded(RegOpenKeyExW(parent, path.c_str(), 0, access, Out(key.key_)));
    return key;
}

RegistryKey RegistryKey::Create(HKEY parent, const std::wstring& path, REGSAM access) {
    RegistryKey key;
    Succeeded(RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, access, nullptr, Out(key.key_), nullptr));
    return key;
}

std::optional<RegistryValue> RegistryKey::ReadValue(const wchar_t* name) const {
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (!Succeeded(RegQueryValueExW(get(), name, nullptr, nullptr, nullptr, &size))) return std::nullopt;

    // One more character for the terminator, which a stored text may lack.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (!Succeeded(RegQueryValueExW(get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size))) {
        return std::nullopt;
    }
    return RegistryValue{type, text.c_str()};
}

std::optional<std::wstring> RegistryKey::ReadText(const wchar_t* name) const {
    std::optional<RegistryValue> value = ReadValue(name);
    if (!value) return std::nullopt;
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ) {
        SetLastError(ERROR_UNSUPPORTED_TYPE);
        return std::nullopt;
    }
    return std::move(value->text);
}

std::optional<uint32_t> RegistryKey::ReadNumber(const wchar_t* name) const {
    uint32_t number = 0;
    DWORD size = sizeof number;
    if (!Succeeded(RegGetValueW(get(), nullptr, name, RRF_RT_REG_DWORD, nullptr, &number, &size))) return std::nullopt;
    return number;
}

bool RegistryKey::WriteText(const wchar_t* name, const std::wstring& text) const {
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return Succeeded(RegSetValueExW(get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), size));
}

bool RegistryKey::WriteNumber(const wchar_t* name, uint32_t number) const {
    return Succeeded(RegSetValueExW(get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number));
}

bool RegistryKey::Remove(const wchar_t* name) const {
    return Succeeded(RegDeleteValueW(get(), name));
}

std::vector<std::wstring> RegistryKey::Subkeys() const {
    constexpr DWORD kLongestName = 255;
    std::vector<std::wstring> names;
    wchar_t name[kLongestName + 1];
    while (Succeeded(RegEnumKeyW(get(), static_cast<DWORD>(names.size()), name, kLongestName + 1))) {
        names.emplace_back(name);
    }
    return names;
}

}  // namespace ostrivan
