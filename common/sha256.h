#pragma once

#include <array>
#include <memory>

#include "common/bytes.h"

struct SHA256state_st;

namespace ostrivan {

using Sha256Digest = std::array<uint8_t, 32>;

// The only user of libcrypto's SHA-256: its EVP layer and one-call SHA256() crash at exit in an unloaded library.
class Sha256 {
public:
    Sha256();
    ~Sha256();

    Sha256& Add(ByteView data);
    Sha256Digest Finish();

    static Sha256Digest Of(ByteView data) { return Sha256().Add(data).Finish(); }

private:
    std::unique_ptr<SHA256state_st> state_;
};

// RFC 2104.
Sha256Digest HmacSha256(ByteView key, ByteView message);

}  // namespace ostrivan
