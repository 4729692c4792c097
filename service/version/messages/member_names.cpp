#include "service/version/messages/member_names.h"

#include <array>
#include <cstdint>

namespace ostrivan {
namespace {

constexpr uint8_t kKeyStart = 0x5B;
constexpr uint8_t kKeyStep = 0x3D;

template <size_t N>
struct Enciphered {
    std::array<uint8_t, N - 1> bytes{};
};

// Runs while compiling only, so that the plain text never reaches the library.
template <size_t N>
consteval Enciphered<N> Encipher(const char (&text)[N]) {
    Enciphered<N> result;
    uint8_t key = kKeyStart;
    for (size_t index = 0; index + 1 < N; ++index, key += kKeyStep) {
        result.bytes[index] = static_cast<uint8_t>(text[index]) ^ key;
    }
    return result;
}

// The key is read through a volatile, so that the compiler cannot fold the deciphering back into the plain text.
volatile uint8_t keyStart = kKeyStart;

template <size_t N>
std::string Decipher(const Enciphered<N>& enciphered) {
    std::string text(enciphered.bytes.size(), '\0');
    uint8_t key = keyStart;
    for (size_t index = 0; index < text.size(); ++index, key += kKeyStep) {
        text[index] = static_cast<char>(enciphered.bytes[index] ^ key);
    }
    return text;
}

constexpr auto kModelMember = Encipher("MODELNAME");
constexpr auto kLatestFirmwareMember = Encipher("LATESTFW");

}  // namespace

std::string ModelMemberName() {
    return Decipher(kModelMember);
}

std::string LatestFirmwareMemberName() {
    return Decipher(kLatestFirmwareMember);
}

}  // namespace ostrivan
