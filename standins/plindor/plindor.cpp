// The hash checker, with SHA-256. The genuine unpacker is the one whose digest the build left beside this library.
#include <algorithm>

#include "common/files.h"
#include "common/folders.h"
#include "common/sha256.h"
#include "interfaces/outside/hash_checker.h"

namespace ostrivan {

bool ValidateHash(const wchar_t* filePath, const uint8_t* digest, uint32_t digestLength) {
    const auto file = ReadWholeFile(filePath);
    return file && std::ranges::equal(Sha256::Of(*file), ByteView(digest, digestLength));
}

bool Base64DecodeAndValidateHash(const wchar_t* filePath) {
    const auto file = ReadWholeFile(filePath);
    const auto reference = ReadTextFile(InModuleFolder(L"Unzip.sha256"));
    return file && reference && reference->starts_with(ToHex(Sha256::Of(*file)));
}

}  // namespace ostrivan
