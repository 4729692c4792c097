// The two encrypted files in the module folder's "Config": the last second reply, and the authenticated drives.
#include "common/config_key.h"
#include "common/encryptor.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/guard.h"
#include "common/text.h"
#include "service/version/packages/file_move.h"
#include "service/version/version_manager.h"

namespace ostrivan {
namespace {

constexpr wchar_t kConfigFolder[] = L"Config";
constexpr wchar_t kReplyCache[] = L"Config\\OCG";
// Serial number and firmware of each drive, all separated by single blanks.
constexpr wchar_t kAuthenticatedDrives[] = L"Config\\OSACG";

std::optional<std::string> Decrypt(const std::wstring& path) {
    const Secret<Bytes> key = ConfigFileKey();
    const Encryptor encryptor;
    unsigned char* data = nullptr;
    unsigned length = 0;
    if (encryptor->DecryptFileToBuffer(&data, &length, key.data(), key.size(), path.c_str()) != kEncryptorOk) {
        return std::nullopt;
    }
    return ByteView(data, length).Text();
}

bool Encrypt(const std::wstring& path, const std::string& text) {
    const Secret<Bytes> key = ConfigFileKey();
    const auto length = static_cast<unsigned>(text.size());
    return Encryptor()->EncryptBufferToFile(path.c_str(), ByteView::Of(text).data(), &length, key.data(), key.size()) ==
           kEncryptorOk;
}

std::string DriveText(const char* serialNumber, const char* firmware) {
    return TextOrEmpty(serialNumber) + " " + TextOrEmpty(firmware);
}

}  // namespace

void VersionManager::_WriteConfigFile() const {
    if (const std::wstring folder = InModuleFolder(kConfigFolder); !IsFolder(folder)) CreateFolder(folder);
    if (Encrypt(InModuleFolder(kReplyCache), r2_.MakeJson())) return;
    LOG_ERROR(L"Fail to check config");
    LOG_DEBUG(L"Fail to encryption config");
}

bool VersionManager::_ReadConfigFile() {
    LOG_INFO(L"Begin check config");
    const std::wstring path = InModuleFolder(kReplyCache);
    const auto text = Decrypt(path);
    if (!text) {
        LOG_ERROR(L"Fail to check config");
        LOG_DEBUG(L"Fail to decryption config");
        RemoveFile(path);
        return false;
    }
    const bool parsed = r2_.ParseJsonString(*text);
    if (!parsed) LOG_ERROR(L"Fail to parsing config");
    LOG_INFO(L"End check config");
    return parsed;
}

bool VersionManager::CheckAuthenticationFromConfigFile(const char* serialNumber, const char* firmware) {
    return Guard(LOG_SITE, false, [&] {
        const std::wstring path = InModuleFolder(kAuthenticatedDrives);
        if (!PathExists(path)) {
            // Each drive of a scan asks, and before the first drive is stored the record is missing for all of them.
            if (!missingRecordReported_.exchange(true)) LOG_ERROR(L"The path is not exist, path: " << path);
            return false;
        }
        missingRecordReported_ = false;
        // A file that is only busy is not taken for a damaged one.
        if (!OpenFileForMode(path, kReadExisting)) {
            LOG_ERROR(L"Fail to check ssd info_1");
            return false;
        }
        const auto drives = Decrypt(path);
        if (!drives) {
            LOG_ERROR(L"Fail to check ssd info_2");
            RemoveFile(path);
            return false;
        }
        // Whole words only: the tail of a stored serial number is another drive's.
        return Contains(" " + *drives + " ", " " + DriveText(serialNumber, firmware) + " ");
    });
}

void VersionManager::SetAuthenticationInfo(const char* serialNumber, const char* firmware) {
    LOG_INFO(L"Begin set ssd info");
    Guard(LOG_SITE, [&] {
        const std::wstring path = InModuleFolder(kAuthenticatedDrives);
        const auto discard = [&] { return !PathExists(path) || RemoveFileOrLog(LOG_SITE, path); };

        std::string drives;
        if (PathExists(path)) {
            if (const auto stored = Decrypt(path)) {
                drives = *stored + " ";
            } else {
                LOG_ERROR(L"Fail to check ssd info");
                if (!discard()) return;
            }
        }
        if (!Encrypt(path, drives + DriveText(serialNumber, firmware))) {
            LOG_ERROR(L"Fail to set ssd info_2");
            discard();
        }
        LOG_INFO(L"End set ssd info");
    });
}

}  // namespace ostrivan
