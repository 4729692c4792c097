#include "log/logger/log_level.h"

#include "common/config_key.h"
#include "common/encryptor.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/json.h"

namespace ostrivan {

std::optional<uint8_t> ReadConfiguredLogLevel() {
    const std::wstring path = InModuleFolder(L"Config\\LCG");
    if (!OpenFileForMode(path, kReadExisting)) return std::nullopt;

    const auto key = ConfigFileKey();
    const Encryptor encryptor;
    unsigned char* data = nullptr;
    unsigned length = 0;
    if (encryptor->DecryptFileToBufferNoLog(&data, &length, key.data(), static_cast<unsigned>(key.size()),
                                            path.c_str()) != kEncryptorOk) {
        RemoveFile(path);
        return std::nullopt;
    }

    const auto configuration = ParseJson(ByteView(data, length).Text());
    if (!configuration) return std::nullopt;
    return static_cast<uint8_t>((*configuration)["LOG_LEVEL"].asUInt());
}

}  // namespace ostrivan
