// The key of the encrypted files in the "Config" folder. It is built when needed, so that it is stored nowhere whole.
#pragma once

#include <string>

#include "common/secret.h"

namespace ostrivan {

// The key as 44 characters of Base64.
Secret<std::string> BuildConfigFileKey();

// The 32 bytes that the file encryptor reads, zero-filled when the configured material yields fewer.
Secret<Bytes> ConfigFileKey();

}  // namespace ostrivan
