// The encrypted-file format: AES-256 in ECB mode over a 32-byte header and the zero-filled plaintext.
//
//     0   16 bytes  format constant, by which a right key is recognised
//     16  LE32      plaintext length
//     20  LE32 x 2  two values of the writer's, usually 0
//     28  LE32      0
//
// Failures throw UPPLCLExcept.
#pragma once

#include <functional>
#include <span>

#include "common/bytes.h"
#include "common/handle.h"
#include "interfaces/log/encryptor.h"

namespace ostrivan {

struct UPPLCLExcept {
    EncryptorResult code;
};

struct EncryptedFileHeader {
    uint32_t length;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
};

// Fills the buffer with the next piece of the plaintext.
using PlaintextSource = std::function<void(std::span<uint8_t>)>;
// Takes the next piece of the plaintext.
using PlaintextSink = std::function<void(ByteView)>;

void WriteEncryptedFile(HANDLE file, const uint8_t* key, const EncryptedFileHeader& header,
                        const PlaintextSource& source);

// The sink gets nothing unless the key is right and the file holds all the blocks that its header promises.
void ReadEncryptedFile(HANDLE file, const uint8_t* key, const PlaintextSink& sink);

}  // namespace ostrivan
