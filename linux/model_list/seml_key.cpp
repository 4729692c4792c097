#include "linux/model_list/seml_key.h"

#include <bit>

#include "linux/model_list/file_format.h"
#include "linux/settings.h"
#include "linux/system/logger.h"

namespace ostrivan {
namespace {

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kBitsPerCharacter = 6;

crypto::WipedVector<char> DefaultKeyText() {
    constexpr auto& kTable = settings::kDefaultModelListKeyTable;
    crypto::WipedBytes pairs(kTable.size());
    SEMLKey::Shuffle(kTable.data(), pairs.data(), static_cast<int>(pairs.size()));
    crypto::WipedVector<char> text;
    text.reserve(pairs.size() / 2);
    for (size_t i = 0; i < pairs.size(); i += 2) {
        text.push_back(static_cast<char>(SEMLKey::Rotr8(pairs[i], pairs[i + 1])));
    }
    return text;
}

}  // namespace

SEMLKey::~SEMLKey() {
    ForgetKey();
}

void SEMLKey::ForgetKey() {
    explicit_bzero(keyText.data(), keyText.size());
    keyText.clear();
}

bool SEMLKey::MakeKey() {
    ForgetKey();
    const crypto::WipedVector<char> defaultText = DefaultKeyText();
    keyText.assign(settings::Read(settings::kModelListKey, std::string_view(defaultText.data(), defaultText.size())));
    if (KeyBytes().size() != model_list::kKeySize) {
        Logger::LogErr(__func__, "Failed to make Key.");
        return false;
    }
    return true;
}

crypto::WipedBytes SEMLKey::KeyBytes() const {
    crypto::WipedBytes key;
    DecodeBase64(key, keyText);
    return key;
}

bool SEMLKey::IsBase64(uint8_t character) {
    return kBase64Alphabet.find(static_cast<char>(character)) != std::string_view::npos;
}

void SEMLKey::DecodeBase64(crypto::WipedBytes& bytes, std::string_view text) {
    bytes.clear();
    uint32_t pending = 0;
    int pendingBits = 0;
    for (char character : text) {
        if (!IsBase64(static_cast<uint8_t>(character))) {
            break;
        }
        pending = pending << kBitsPerCharacter | static_cast<uint32_t>(kBase64Alphabet.find(character));
        pendingBits += kBitsPerCharacter;
        if (pendingBits >= 8) {
            pendingBits -= 8;
            bytes.push_back(static_cast<uint8_t>(pending >> pendingBits));
        }
    }
}

uint8_t SEMLKey::Rotr8(uint8_t value, uint32_t count) {
    return std::rotr(value, static_cast<int>(count % 8));
}

void SEMLKey::Shuffle(const uint8_t* from, uint8_t* to, int length) {
    const int half = length / 2;
    for (int i = 0; i < half; ++i) {
        to[2 * i] = from[i];
        to[2 * i + 1] = from[half + i];
    }
}

}  // namespace ostrivan
