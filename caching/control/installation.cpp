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

std::optional<std::wstring> ReadPath(const RegistryKey& key, const wchar_t* name) {
    const std::optional<RegistryValue> value = key.ReadValue(name);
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
