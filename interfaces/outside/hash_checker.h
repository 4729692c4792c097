// The hash checker (Plindor.dll), which is not part of this product. Any thread may call it.
#pragma once

#include <cstdint>

namespace ostrivan {

// Whether the file has that digest.
extern "C" bool ValidateHash(const wchar_t* filePath, const uint8_t* digest, uint32_t digestLength);

// Whether the file is the genuine unpacking program, whose digest the checker itself knows.
extern "C" bool Base64DecodeAndValidateHash(const wchar_t* filePath);

}  // namespace ostrivan
