#pragma once

#include <stdexcept>

#include "linux/crypto/aes.h"
#include "linux/crypto/detail/entropy.h"
#include "linux/crypto/status.h"
#include "linux/crypto/wiped_vector.h"
#include "linux/crypto/x931.h"

namespace ostrivan::crypto {

// The X9.31 generator with a fresh seed vector from the kernel, for one key generation or one encoding.
class RandomStream {
public:
    RandomStream() { entropy::Fill(seedVector_.data(), seedVector_.size()); }

    WipedBytes Draw(uint32_t size) {
        WipedBytes bytes(size);
        if (size > UINT32_MAX / 8 || PLTX_RNG_X931(seedVector_.data(), size * 8, bytes.data()) != kOk) {
            throw std::runtime_error("No random bytes.");
        }
        return bytes;
    }

private:
    WipedBytes seedVector_ = WipedBytes(kAesBlockSize);
};

}  // namespace ostrivan::crypto
