#pragma once

#include <cstdint>
#include <optional>

namespace ostrivan {

// "LOG_LEVEL" of the encrypted file Config\LCG. Nothing when the file is missing, holds no JSON or cannot be
// deciphered, in which case it is deleted. Throws when the value is no unsigned number.
std::optional<uint8_t> ReadConfiguredLogLevel();

}  // namespace ostrivan
