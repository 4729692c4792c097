#include "service/firmware/fw_update_manager.h"

#include "common/factory.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/guard.h"
#include "common/text.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "service/unpacker/unpacker.h"

namespace ostrivan {
namespace {

// The encryptor reads this many bytes, whatever length it is told.
constexpr size_t kKeyLength = 32;

std::wstring NoImageFile(const std::wstring& path) {
    return L"No FW binary File exists (" + path + L")";
}

std::wstring NotDeleted(const std::wstring& path) {
    return L"Failed to delete the file, path: " + path;
}

}  // namespace

IDravin* CreateNew_FWUMgr() {
    return Guard(LOG_SITE, nullptr, []() -> IDravin* { return new FWUpdateManager; });
}

void FWUpdateManager::SetManagers(IKivManager* kivManager, IKivDevIndexList* devIndexList) {
    kivManager_ = kivManager;
    devIndexList_ = devIndexList;
}

int FWUpdateManager::DownloadFirmware(int diskIndex, const wchar_t* packagePath, const char* version,
                                      const unsigned char* key, unsigned char keyLength) {
    const Outcome outcome = Guard(LOG_SITE, {kFirmwareBadPackage}, [&] {
        return _Update(diskIndex, TextOrEmpty(packagePath), Utf8ToWide(TextOrEmpty(version)),
                       ByteView::Of(key, key ? keyLength : 0));
    });
    _Uninit();
    const wchar_t* const kLogTag = outcome.tag;
    if (!outcome.message.empty()) LOG_ERROR(outcome.message);
    return outcome.result;
}

bool FWUpdateManager::_Init() {
    constexpr const wchar_t* kLogTag = kManagerTag;
    library_ = Library(kFlashEngineLibrary);
    engine_ = CreateFrom<CreateFlashEngineFn>(library_, kCreateFlashEngineExport, LOG_SITE,
                                              L"Failed to Load FW Update library");
    return engine_ != nullptr;
}

void FWUpdateManager::_Uninit() {
    Wipe(key_);
    engine_.reset();
    library_ = {};
}

FWUpdateManager::Outcome FWUpdateManager::_Update(int diskIndex, const std::wstring& packagePath,
                                                  const std::wstring& version, ByteView key) {
    if (!_Init()) return {kFirmwareNoEngine, L"Failed to init"};
    // The version comes from the server, and becomes part of paths that are written, deleted and put in a command line.
    if (!IsPlainFileName(version)) return {kFirmwareBadPackage, L"Invalid firmware version"};
    if (key.size() < kKeyLength) return {kFirmwareBadPackage, L"Invalid key"};
    key_.assign(key.begin(), key.end());

    std::wstring workFolder;
    if (!_UnzipFWFile(packagePath, workFolder)) return {kFirmwareBadPackage, L"Failed to unzip the image"};
    if (Outcome list = _ReadList(workFolder + L"\\MLST.enc"); list.Failed()) return list;
    return _FlashImage(diskIndex, workFolder + L"\\" + version);
}

FWUpdateManager::Outcome FWUpdateManager::_ReadList(const std::wstring& listPath) {
    if (!PathExists(listPath)) return {kFirmwareBadPackage, L"MLST path is invalid, path: " + listPath};
    if (_DecodeMLST(listPath) != kSuccess)
        return {kFirmwareBadPackage, L"Failed to decode the MLST, path: " + listPath};
    if (!RemoveFile(listPath)) return {kFirmwareFileError, L"Failed to delete MLST, path: " + listPath};
    return {};
}

int FWUpdateManager::_DecodeMLST(const std::wstring& mlstPath) {
    constexpr const wchar_t* kLogTag = kManagerTag;
    if (!PathExists(mlstPath)) {
        LOG_ERROR(L"No MLST File exists (" << mlstPath << L" )");
        return kFirmwareBadPackage;
    }
    const Encryptor encryptor;
    const auto text = _Decrypt(encryptor, mlstPath);
    if (!text) return kFirmwareBadPackage;

    MLSTData list;
    list.Parse(std::string(text->begin(), text->end()));
    SetFileAttributesW(mlstPath.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only list could not be deleted
    for (const SSDRecord& record : list.Records()) entries_.push_back(FWUpdateEntry::From(record));
    return kSuccess;
}

FWUpdateManager::Outcome FWUpdateManager::_FlashImage(int diskIndex, const std::wstring& imageBase) {
    const Owned<IDIComm> disk(dim_ ? dim_->GetNewDiskInfo_Common(diskIndex) : nullptr);
    if (!disk) return {kFirmwareNoDisk, L"Disk object not found", L"Dravin"};
    const std::string idText = disk->GetBufferIdText();
    MLSTData list(entries_, disk->GetModelName(), disk->GetFirmwareVersion(), idText);
    list.Match();

    const bool imageSet = engine_->UsesImageSet() == 1;
    std::wstring imagePath = imageBase + L".enc";
    if (!PathExists(imagePath)) return {kFirmwareBadPackage, NoImageFile(imagePath), kManagerTag};
    const Encryptor encryptor;
    if (imageSet) {
        if (Outcome unpacking = _UnpackImageSet(encryptor, imageBase); unpacking.Failed()) return unpacking;
        imagePath.clear();
        list.GetImagePath(imageBase, imagePath);
    }

    auto image = _Decrypt(encryptor, imagePath);
    if (!image || image->empty()) return {kFirmwareBadPackage, imageSet ? L"Failed to decrypt the file" : L""};
    const ScopeExit wipeImage([&] { Wipe(*image); });
    engine_->SetManagers(kivManager_, devIndexList_);
    const int result = engine_->FlashFirmware(diskIndex, image->data(), image->size(), idText.c_str());
    return {result, result == kSuccess ? L"" : L"Failed to update the firmware"};
}

FWUpdateManager::Outcome FWUpdateManager::_UnpackImageSet(const Encryptor& encryptor, const std::wstring& imageBase) {
    const std::wstring encrypted = imageBase + L".enc";
    const std::wstring archive = imageBase + L".zip";
    const int decryption = encryptor->DecryptFileToFile(archive.c_str(), encrypted.c_str(), key_.data(), key_.size());
    if (!RemoveFile(encrypted)) return {kFirmwareFileError, NotDeleted(encrypted)};
    if (decryption != kEncryptorOk) return {kFirmwareBadPackage, L"Failed to decrypt the file"};

    if (!_ProcessUnzip(UnpackerPath(), UnpackArguments(archive, imageBase), kUnzipWaitFactor)) {
        return {kFirmwareFileError, L"Failed to execute unzip operation"};
    }
    if (!RemoveFile(archive)) return {kFirmwareFileError, NotDeleted(archive)};
    return {};
}

std::optional<std::span<uint8_t>> FWUpdateManager::_Decrypt(const Encryptor& encryptor,
                                                            const std::wstring& path) const {
    unsigned char* data = nullptr;
    unsigned length = 0;
    if (encryptor->DecryptFileToBuffer(&data, &length, key_.data(), key_.size(), path.c_str()) != kEncryptorOk) {
        return std::nullopt;
    }
    return std::span(data, length);
}

}  // namespace ostrivan
