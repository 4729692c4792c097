#include "caching/control/installation.h"

#include "platform/wow64.h"

namespace ostrivan::caching {
namespace {

std::wstring Expanded(const std::wstring& text) {
    std::wstring expanded(ExpandEnvironmentStringsW(text.c_str(), nullptr, 0), L'\0');
    const auto room = static_cast<DWORD>(expanded.size());
    return ExpandEnvironmentStringsW(text.c_str(), expanded.data(), room) <= room ? expanded.c_str() : L"";
}

}  // namespace

std::wstring ServiceKey(const wchar_t* name) {
    return std::wstring(kServicesKey) + L'\\' + name;
}

std::wstring In32BitView(std::wstring_view softwareKey) {
    return std::wstring(softwareKey).insert(softwareKey.find(L'\\'), L"\\Wow6432Node");
}

bool Is64BitSystem() {
    return platform::Wow64().NativeArchitecture() == PROCESSOR_ARCHITECTURE_AMD64;
}

REGSAM FullAccess(bool view64) {
    return KEY_ALL_ACCESS | (view64 ? KEY_WOW64_64KEY : 0);
}

std::optional<RegistryValue> ReadValue(const RegistryKey& key, const wchar_t* name) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key.get(), name, nullptr, nullptr, nullptr, &size);
    // One more character for the terminator, which a stored text may lack.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (status == ERROR_SUCCESS) {
        status = RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    }
    SetLastError(static_cast<DWORD>(status));
    if (status != ERROR_SUCCESS) return std::nullopt;
    return RegistryValue{type, text.c_str()};
}

std::optional<std::wstring> ReadPath(const RegistryKey& key, const wchar_t* name) {
    const std::optional<RegistryValue> value = ReadValue(key, name);
    if (value && value->type == REG_SZ) return value->text;
    if (value && value->type == REG_EXPAND_SZ) return Expanded(value->text);
    return std::nullopt;
}

bool IsAbsolute(std::wstring_view path) {
    return path.starts_with(L"\\\\") || (!path.empty() && iswalpha(path[0]) && path.substr(1).starts_with(L":\\"));
}

std::optional<std::wstring> CutAtLastBackslash(const std::wstring& path) {
    const size_t position = path.rfind(L'\\');
    if (position == path.npos) return std::nullopt;
    return path.substr(0, position);
}

std::wstring FeatureFolderIn(const std::wstring& parent) {
    return parent + (parent.ends_with(L'\\') ? L"" : L"\\") + kFolderName;
}

}  // namespace ostrivan::caching
