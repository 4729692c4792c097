// The handlers' registry keys. Their values come from many authors, so types are taken loosely.
#include "common/bytes.h"
#include "common/text.h"
#include "tools/disk_clean/zammet_handle.h"

namespace ostrivan::clean {
namespace {

constexpr wchar_t kVolumeCaches[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VolumeCaches\\";

template <class Attempt>
bool Retry(Attempt attempt) {
    constexpr int kAttempts = 3;
    for (int i = 0; i < kAttempts; ++i) {
        if (attempt()) return true;
    }
    return false;
}

// False also for a value of more than `capacity` bytes.
bool ReadValue(const RegistryKey& key, const wchar_t* name, DWORD* type, void* data, DWORD capacity) {
    return Retry([&] {
        DWORD size = capacity;
        return RegQueryValueExW(key.get(), name, nullptr, type, static_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
    });
}

}  // namespace

// The name may come from a request and this program runs elevated: it must not lead to any other key.
RegistryKey ZammetHandle::OpenHandlerKey(const std::wstring& name, REGSAM access) {
    RegistryKey key;
    if (name.empty() || Contains(name, L"\\")) return key;
    Retry([&] {
        key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kVolumeCaches + name, access);
        return static_cast<bool>(key);
    });
    return key;
}

std::optional<DWORD> ZammetHandle::CountValues(const RegistryKey& key) {
    DWORD count = 0;
    const bool counted = Retry([&] {
        return RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                                nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    });
    return counted ? std::optional(count) : std::nullopt;
}

// A text that is too long reads as empty rather than cut, since it may be a command line.
std::wstring ZammetHandle::_ReadRegString(const RegistryKey& key, const wchar_t* name) {
    constexpr DWORD kUnits = 512;
    wchar_t text[kUnits] = {};
    if (!ReadValue(key, name, nullptr, text, sizeof text)) return {};
    return {text, wcsnlen(text, kUnits)};
}

uint32_t ZammetHandle::_ReadRegDword(const RegistryKey& key, const wchar_t* name) {
    constexpr size_t kLongestBinary = 10;
    uint8_t data[kLongestBinary] = {};
    DWORD type = REG_NONE;
    if (!ReadValue(key, name, &type, data, sizeof data)) return 0;
    return type == REG_DWORD || type == REG_BINARY ? ByteView(data).Le32(0) : 0;
}

void ZammetHandle::_SetStateFlags(const std::wstring& name, bool selected) {
    if (const RegistryKey key = OpenHandlerKey(name, KEY_ALL_ACCESS)) key.WriteNumber(L"StateFlags", selected);
}

}  // namespace ostrivan::clean
