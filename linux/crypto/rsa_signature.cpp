// Making and checking RSA signatures.
#include <algorithm>

#include "linux/byte_order.h"
#include "linux/crypto/bignum_convert.h"
#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/work_record.h"
#include "linux/crypto/modular.h"
#include "linux/crypto/rsa.h"

namespace ostrivan::crypto {
namespace {

// SHA-1 with version 1.5 padding is 1022 * 65536 + 1133 = 66978925. As hash identifier 0 also
// means SHA-1, plain 1133 selects the same.
uint32_t Scheme(uint32_t algorithm) {
    return algorithm & 0xFFFF;
}

int HashId(uint32_t algorithm) {
    return static_cast<int>(algorithm >> 16);
}

// One exponentiation under a key.
class RsaOperation {
public:
    explicit RsaOperation(uint32_t modulusLength)
        : length_(modulusLength), modulus_(Capacity()), exponent_(Capacity()), value_(Capacity()) {}

    bool LoadKey(const uint8_t* modulus, const uint8_t* exponent, uint32_t exponentLength) {
        return PLTX_OS2BN(modulus, length_, modulus_) == kOk && PLTX_OS2BN(exponent, exponentLength, exponent_) == kOk;
    }

    bool LoadValue(const uint8_t* value, uint32_t length) { return PLTX_OS2BN(value, length, value_) == kOk; }

    // Counted from the number, not from length_: a modulus whose top bits are zero has fewer than
    // 8 * length_ bits, and the PSS layout depends on the exact count.
    uint32_t ModulusBits() { return static_cast<uint32_t>(PLTX_BN_num_bits(modulus_)); }
    bool ValueIsBelowModulus() { return PLTX_BN_Cmp(value_, modulus_) < 0; }

    // Writes as many bytes as the modulus has.
    int Exponentiate(uint8_t* out) {
        const int result = PLTX_BN_ModExpWin(value_, value_, exponent_, modulus_);
        return result == kOk ? PLTX_I2OSP(value_, length_, out) : result;
    }

private:
    // In words of 32 bits, about twice the modulus: 129 words for 256 bytes.
    uint32_t Capacity() const { return length_ / 2 + 1; }

    // Must stay ahead of the records: members are initialised in the order of declaration, and
    // Capacity() reads length_ to size them.
    uint32_t length_;
    WorkRecord modulus_;
    WorkRecord exponent_;
    WorkRecord value_;
};

// Puts the message at the low end of the block, so that as a big-endian number it keeps its value:
// 3 bytes in a block of 128 start at byte 125. messageLength must not exceed size, which signing
// and verifying both check first.
WipedBytes RightAligned(const uint8_t* message, uint32_t messageLength, size_t size) {
    WipedBytes block(size);
    std::copy_n(message, messageLength, block.data() + size - messageLength);
    return block;
}

// em arrives with the length of the modulus and keeps it under each scheme. Without padding the
// hash identifier is ignored.
int Encode(uint32_t algorithm, uint32_t modulusBits, const uint8_t* message, uint32_t messageLength, WipedBytes& em) {
    const auto k = static_cast<uint32_t>(em.size());
    switch (Scheme(algorithm)) {
        case PLTX_RSASSA_PKCS1_V15:
            return PLTX_Enpad_Rsassa_pkcs15(em.data(), k, message, messageLength, HashId(algorithm));
        case PLTX_RSASSA_PSS:
            return PLTX_Enpad_Rsassa_pss(em.data(), modulusBits, message, messageLength, k, HashId(algorithm));
        case PLTX_RSA_NO_PADDING: em = RightAligned(message, messageLength, k); return kOk;
        default: return kError;
    }
}

// The counterpart of Encode for the block recovered from a signature. An unknown scheme is an
// error when signing but only an invalid signature here, so cc_RSA_verify can still return kOk for
// it.
int Judge(uint32_t algorithm, uint32_t modulusBits, const uint8_t* message, uint32_t messageLength,
          const WipedBytes& em) {
    const auto k = static_cast<uint32_t>(em.size());
    switch (Scheme(algorithm)) {
        case PLTX_RSASSA_PKCS1_V15:
            // The check also takes a block whose leading zero was left off, but this one is whole.
            return em[0] == 0 ? PLTX_Depad_Rsassa_pkcs15(em.data(), k, message, messageLength, HashId(algorithm))
                              : kInvalid;
        case PLTX_RSASSA_PSS:
            return PLTX_Depad_Rsassa_pss(em.data(), modulusBits, message, messageLength, k, HashId(algorithm));
        // Both sides have the full width, so zero bytes in front of the message make no
        // difference: 00 05 and 05 match the same signature.
        case PLTX_RSA_NO_PADDING: return em == RightAligned(message, messageLength, k) ? kValid : kInvalid;
        default: return kInvalid;
    }
}

}  // namespace

int cc_RSA_sign(uint32_t algorithm, const uint8_t* modulus, uint32_t modulusLength, const uint8_t* privateExponent,
                uint32_t exponentLength, const uint8_t* message, uint32_t messageLength, uint8_t* signature,
                uint32_t* signatureLength) {
    return GuardRsa({modulus, privateExponent, message, signature}, [&] {
        RsaOperation operation(modulusLength);
        if (modulusLength < messageLength || !operation.LoadKey(modulus, privateExponent, exponentLength)) {
            return kError;
        }
        WipedBytes em(modulusLength);
        if (const int result = Encode(algorithm, operation.ModulusBits(), message, messageLength, em); result != kOk) {
            return result;
        }
        // The exponentiation works modulo the modulus, so a larger value would be signed as its
        // remainder: with modulus 35, the message 40 would get the signature of 5. This matters
        // most without padding, where the caller chooses the number.
        if (!operation.LoadValue(em.data(), modulusLength) || !operation.ValueIsBelowModulus()) {
            return kError;
        }
        const int result = operation.Exponentiate(signature);
        if (result == kOk && signatureLength != nullptr) {
            *signatureLength = modulusLength;
        }
        return result;
    });
}

int cc_RSA_verify(uint32_t algorithm, const uint8_t* modulus, uint32_t modulusLength, const uint8_t* publicExponent,
                  uint32_t exponentLength, const uint8_t* message, uint32_t messageLength, const uint8_t* signature,
                  uint32_t signatureLength, int* verdict) {
    // Set before the first check, so that an early return leaves kInvalid and not an old value.
    if (verdict != nullptr) {
        *verdict = kInvalid;
    }
    return GuardRsa({modulus, publicExponent, message, signature, verdict}, [&] {
        RsaOperation operation(modulusLength);
        if (modulusLength < messageLength || !operation.LoadKey(modulus, publicExponent, exponentLength) ||
            !operation.LoadValue(signature, signatureLength)) {
            return kError;
        }
        // Asked now because Exponentiate overwrites the value. A signature s and s + modulus give
        // the same power, so only the one below the modulus may count. For the other the function
        // still returns the status of the exponentiation, and the verdict remains kInvalid.
        const bool inRange = operation.ValueIsBelowModulus();
        WipedBytes em(modulusLength);
        const int result = operation.Exponentiate(em.data());
        if (result == kOk && inRange) {
            *verdict = Judge(algorithm, operation.ModulusBits(), message, messageLength, em);
        }
        return result;
    });
}

}  // namespace ostrivan::crypto
