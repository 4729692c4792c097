#include "log/encryptor/encrypted_file.h"

#include <algorithm>
#include <array>

#include <openssl/aes.h>

#include "common/files.h"
#include "common/secret.h"

namespace ostrivan {
namespace {

constexpr std::array<uint8_t, 16> kFormatConstant{'O',  's',  't',  'r',  'i',  'v',  'a',  'n',
                                                  0xC3, 0x5A, 0x91, 0x0E, 0x7B, 0xD4, 0x26, 0xE8};
constexpr size_t kHeaderSize = 32;
constexpr size_t kLengthOffset = 16;
constexpr size_t kValue1Offset = 20;
constexpr size_t kValue2Offset = 24;

constexpr uint32_t kChunkSize = 256 * 1024;

uint64_t RoundUpToBlocks(uint64_t size) {
    return (size + AES_BLOCK_SIZE - 1) / AES_BLOCK_SIZE * AES_BLOCK_SIZE;
}

class Cipher {
public:
    enum Direction { kEncipher = AES_ENCRYPT, kDecipher = AES_DECRYPT };

    Cipher(const uint8_t* key, Direction direction) : direction_(direction) {
        constexpr int kKeyBits = 256;
        const auto expand = direction == kEncipher ? AES_set_encrypt_key : AES_set_decrypt_key;
        if (expand(key, kKeyBits, &schedule_) != 0) {
            throw UPPLCLExcept{direction == kEncipher ? kEncryptorCipherFailed : kEncryptorBadFile};
        }
    }
    ~Cipher() { Wipe(&schedule_, sizeof schedule_); }

    void Apply(std::span<uint8_t> blocks) const {
        for (size_t at = 0; at < blocks.size(); at += AES_BLOCK_SIZE) {
            AES_ecb_encrypt(&blocks[at], &blocks[at], &schedule_, direction_);
        }
    }

private:
    Direction direction_;
    AES_KEY schedule_;
};

// Calls `process(blocks, plainSize)` for each chunk of a plaintext of that length, with room for its whole blocks.
template <class Process>
void ForEachChunk(uint32_t length, Process process) {
    Secret<Bytes> buffer(static_cast<size_t>(RoundUpToBlocks(std::min(length, kChunkSize))));
    for (uint32_t left = length; left > 0;) {
        const uint32_t plainSize = std::min(left, kChunkSize);
        process(std::span(buffer).first(static_cast<size_t>(RoundUpToBlocks(plainSize))), plainSize);
        left -= plainSize;
    }
}

uint32_t ReadPlaintextLength(HANDLE file, const uint8_t* key) {
    std::array<uint8_t, kHeaderSize> header;
    const int read = ReadFromFile(file, header);
    if (read < 0) throw UPPLCLExcept{kEncryptorFailed};
    if (read < static_cast<int>(kHeaderSize)) throw UPPLCLExcept{kEncryptorBadFile};

    Cipher(key, Cipher::kDecipher).Apply(header);
    if (!std::equal(kFormatConstant.begin(), kFormatConstant.end(), header.begin()))
        throw UPPLCLExcept{kEncryptorBadFile};
    return ByteView(header).Le32(kLengthOffset);
}

}  // namespace

void WriteEncryptedFile(HANDLE file, const uint8_t* key, const EncryptedFileHeader& header,
                        const PlaintextSource& source) {
    const Cipher cipher(key, Cipher::kEncipher);
    const auto write = [&](std::span<uint8_t> blocks) {
        cipher.Apply(blocks);
        if (!WriteAll(file, blocks)) throw UPPLCLExcept{kEncryptorWriteFailed};
    };

    std::array<uint8_t, kHeaderSize> headerBlocks{};
    ByteWriter(headerBlocks)
        .Copy(0, kFormatConstant)
        .Le32(kLengthOffset, header.length)
        .Le32(kValue1Offset, header.value1)
        .Le32(kValue2Offset, header.value2);
    write(headerBlocks);

    ForEachChunk(header.length, [&](std::span<uint8_t> blocks, size_t plainSize) {
        source(blocks.first(plainSize));
        std::ranges::fill(blocks.subspan(plainSize), 0);
        write(blocks);
    });
}

void ReadEncryptedFile(HANDLE file, const uint8_t* key, const PlaintextSink& sink) {
    const uint32_t length = ReadPlaintextLength(file, key);
    if (FileSize(file).value_or(0) < kHeaderSize + RoundUpToBlocks(length)) throw UPPLCLExcept{kEncryptorBadFile};

    const Cipher cipher(key, Cipher::kDecipher);
    ForEachChunk(length, [&](std::span<uint8_t> blocks, size_t plainSize) {
        if (ReadFromFile(file, blocks) != static_cast<int>(blocks.size())) throw UPPLCLExcept{kEncryptorBadFile};
        cipher.Apply(blocks);
        sink(blocks.first(plainSize));
    });
}

}  // namespace ostrivan
