#include "common/secret.h"

#include <windows.h>

#include <bcrypt.h>

#include <stdexcept>

namespace ostrivan {

void Wipe(void* data, size_t size) {
    SecureZeroMemory(data, size);
}

void FillRandom(std::span<uint8_t> bytes) {
    const auto size = static_cast<ULONG>(bytes.size());
    if (BCryptGenRandom(nullptr, bytes.data(), size, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) {
        throw std::runtime_error("no random numbers");
    }
}

}  // namespace ostrivan
