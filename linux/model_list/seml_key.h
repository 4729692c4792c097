#pragma once

#include <string>
#include <string_view>

#include "linux/crypto/wiped_vector.h"

namespace ostrivan {

// The key of the model list, as its reader and its writer both need it.
class SEMLKey {
public:
    virtual ~SEMLKey();

    // Takes the key text from its setting or derives the default. False, and logged, unless it stands for 32 bytes.
    bool MakeKey();
    // Empty once the key is forgotten.
    crypto::WipedBytes KeyBytes() const;
    void ForgetKey();

    static bool IsBase64(uint8_t character);
    // Stops at the first character outside the alphabet, padding and white space included.
    static void DecodeBase64(crypto::WipedBytes& bytes, std::string_view text);

    static uint8_t Rotr8(uint8_t value, uint32_t count);
    // Interleaves the two halves of the input.
    static void Shuffle(const uint8_t* from, uint8_t* to, int length);

private:
    std::string keyText;
};

}  // namespace ostrivan
