#include "common/settings.h"

#include <stdexcept>

#include "common/registry.h"
#include "common/text.h"

namespace ostrivan {

std::string ReadSetting(const Setting& setting) {
    const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kProductRegistryKey, KEY_READ | KEY_WOW64_32KEY);
    const auto value = key.ReadText(setting.name);
    return value ? WideToUtf8(*value) : setting.defaultValue;
}

std::string ReadLocale() {
    std::string locale = ReadSetting(settings::kLocale);
    return settings::IsReadableLocale(locale) ? locale : settings::kLocale.defaultValue;
}

Secret<Bytes> ReadKeySetting(const Setting& setting) {
    std::optional<Secret<Bytes>> stored = ReadStoredKeySetting(setting);
    return stored ? std::move(*stored) : Secret<Bytes>(FromHex(setting.defaultValue));
}

std::optional<Secret<Bytes>> ReadStoredKeySetting(const Setting& setting) {
    const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kProductRegistryKey, KEY_READ | KEY_WOW64_32KEY);
    const auto text = key.ReadText(setting.name);
    if (!text) return std::nullopt;
    try {
        Secret<Bytes> value = FromHex(Secret<std::string>(WideToUtf8(*text)));
        if (value.size() == std::string_view(setting.defaultValue).size() / 2) return value;
    } catch (const std::invalid_argument&) {
    }
    return std::nullopt;
}

bool WriteSetting(const Setting& setting, const std::string& value) {
    const auto key = RegistryKey::Create(HKEY_LOCAL_MACHINE, kProductRegistryKey, KEY_WRITE | KEY_WOW64_32KEY);
    return key && key.WriteText(setting.name, Utf8ToWide(value));
}

bool RemoveSetting(const Setting& setting) {
    const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kProductRegistryKey, KEY_WRITE | KEY_WOW64_32KEY);
    return key && key.Remove(setting.name);
}

}  // namespace ostrivan
