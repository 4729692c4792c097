#include "common/config_key.h"

#include <array>
#include <bit>

#include "common/base64.h"
#include "common/settings.h"

namespace ostrivan {
namespace {

constexpr size_t kKeySize = 32;

// An odd factor makes the table a permutation.
std::array<uint8_t, 256> SubstitutionTable(unsigned factor, unsigned offset) {
    std::array<uint8_t, 256> table;
    for (unsigned i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * factor + offset);
    return table;
}

}  // namespace

Secret<std::string> BuildConfigFileKey() {
    const auto first = SubstitutionTable(167, 13);
    const auto second = SubstitutionTable(73, 201);
    const auto material = ReadKeySetting(settings::kConfigKeyMaterial);

    Secret<std::string> text(material.size() / 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(std::rotr(second[first[material[2 * i]]], 1));
    return text;
}

Secret<Bytes> ConfigFileKey() {
    Secret<Bytes> key = Base64Decode(BuildConfigFileKey());
    key.resize(kKeySize);
    return key;
}

}  // namespace ostrivan
