// Machine settings: text values under the product's registry key, each with its one default. docs/SETTINGS.md lists
// them. Keys and passwords are settings too; never log their values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/bytes.h"
#include "common/secret.h"

namespace ostrivan {

// Under HKEY_LOCAL_MACHINE, always in the 32-bit view.
inline constexpr wchar_t kProductRegistryKey[] = L"SOFTWARE\\Velmora Ostrivan";

struct Setting {
    const wchar_t* name;
    const char* defaultValue;
};

// UTF-8; the default when the value is missing or is no text.
std::string ReadSetting(const Setting& setting);
// A setting written as hexadecimal digits; the default also when the value is not exactly as many bytes as that.
Secret<Bytes> ReadKeySetting(const Setting& setting);
// The same, but only what the registry holds: nothing where the default would be taken.
std::optional<Secret<Bytes>> ReadStoredKeySetting(const Setting& setting);

// The user interface's language, as both the service and the interface's own utility read it: the default also when
// the value is empty, or too long for the utility's buffer of old, 512 bytes with the terminator.
std::string ReadLocale();

// Creates the product's key when it is missing.
bool WriteSetting(const Setting& setting, const std::string& value);
// Back to the default.
bool RemoveSetting(const Setting& setting);

namespace settings {

inline constexpr Setting kLocale{L"Locale", "Eng"};
// The interface's utility reads the locale into a buffer of 512 bytes, its terminator included, and takes an empty one,
// or one too long for that buffer, for the default; so does ReadLocale.
inline constexpr size_t kLongestLocale = 511;
inline bool IsReadableLocale(std::string_view locale) {
    return !locale.empty() && locale.size() <= kLongestLocale;
}
inline constexpr Setting kDashHistOn{L"DashHistOn", "off"};
inline constexpr Setting kTemperatureUnit{L"TemperatureUnit", "C"};
inline constexpr Setting kAppScale{L"AppScale", "100"};
inline constexpr Setting kAutoRefresh{L"AutoRefresh", "0"};
inline constexpr Setting kDisabledNotices{L"DisabledNotices", ""};

// What BuildConfigFileKey makes the key of the encrypted configuration files from.
inline constexpr Setting kConfigKeyMaterial{L"ConfigKeyMaterial",
                                            "12d15ef532392a1bdae3a8f3148d0c0cd23a5a181a7e909c9013ce0ae8d1"
                                            "cad0a0ccce6df8e1f28faec8146a8c44faff205b226b562cd6fa6665e290"
                                            "aecd54eb5eeb2a8ca801d0d3a8daf8ad3222d2256c9532995ca484cc"};

// The key with which a genuine drive answers an authentication challenge.
inline constexpr Setting kDriveAuthenticationKey{L"DriveAuthenticationKey",
                                                 "8fde71e4690ef851edf3e4c2e9017f66eaf38fedd46ae61d0bfdcace801bddb5"};

// The key with which a portable drive's bridge authenticates writes to its shadow area. A value in the registry is the
// plain key; the default is kept in the scrambled form in which the libraries hold the key, never in plain form.
inline constexpr Setting kShadowAreaKey{L"ShadowAreaKey",
                                        "8f1594396cfcfd0107cd6d5a15185dea50fe0d7f86915b70fda8b3653ac6f68b"};

// The 16 bytes with which a SATA drive is put into vendor mode.
inline constexpr Setting kVendorModePattern{L"VendorModePattern", "5483ad168b16052d5656a86477913289"};

}  // namespace settings
}  // namespace ostrivan
