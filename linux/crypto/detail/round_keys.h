#pragma once

#include <cstring>

#include "linux/crypto/aes.h"

namespace ostrivan::crypto {

// Room for an expanded AES key, wiped when it goes out of scope.
struct RoundKeys {
    ~RoundKeys() { explicit_bzero(words, sizeof words); }

    uint32_t words[kAesMaxRoundKeyWords];
};

}  // namespace ostrivan::crypto
