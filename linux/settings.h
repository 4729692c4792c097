// The keys and the password of the Linux tool. Each has one default, here, and an environment variable that overrides
// it. None of the values is ever logged or shown.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace ostrivan::settings {

// The AES-256 key of the model list, as the Base64 text of 32 bytes. SEMLMgr::MakeKey derives the default text from
// the table, whose first half holds its characters rotated left, and whose second half says by how many bits.
inline constexpr char kModelListKey[] = "OSTRIVAN_MODEL_LIST_KEY";
inline constexpr std::array<uint8_t, 88> kDefaultModelListKeyTable = {
    0x6A, 0x90, 0x68, 0x8A, 0xB5, 0x26, 0x9E, 0x51, 0x36, 0xBD, 0x92, 0xB0, 0x38, 0xB1, 0x0B, 0xCC, 0x2F, 0x81,
    0x6F, 0x1C, 0xA1, 0xD2, 0x11, 0x23, 0x65, 0x66, 0xCB, 0x4C, 0xE4, 0xE9, 0x7A, 0x55, 0x82, 0xC9, 0x32, 0x99,
    0xA9, 0xE4, 0x4D, 0xA8, 0xCC, 0x27, 0x76, 0xA7, 0xE9, 0xB1, 0x79, 0x2D, 0x0A, 0xBD, 0x16, 0x20, 0x77, 0x0A,
    0xD9, 0x21, 0xD0, 0x83, 0xD5, 0x15, 0xBD, 0x1B, 0x60, 0x17, 0x6A, 0xB1, 0xB2, 0x07, 0xC4, 0x05, 0x0B, 0x48,
    0x6A, 0xD5, 0xB8, 0xEE, 0xD3, 0x3D, 0x50, 0xB2, 0xE5, 0xF1, 0x30, 0x05, 0x0A, 0x3D, 0xD4, 0xF5,
};

// The ATA master password, exactly 32 bytes. It stays on the drive after the erase.
inline constexpr char kAtaMasterPassword[] = "OSTRIVAN_ATA_MASTER_PASSWORD";
inline constexpr char kDefaultAtaMasterPassword[] = "Velmora-SecureErase-Master-7Qx2k";

// The AES-128 key of the crypto library's random generator, as 32 hexadecimal digits.
inline constexpr char kGeneratorKey[] = "OSTRIVAN_X931_KEY";
inline constexpr char kDefaultGeneratorKey[] = "5be1c94a07d3862fb81e6ca035f9742d";

inline std::string_view Read(const char* variable, std::string_view defaultValue) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : defaultValue;
}

}  // namespace ostrivan::settings
