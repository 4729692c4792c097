// The object behind IDravin. It never talks to a drive: it finds and decrypts the image, and the engine writes it.
//
//     package.zip
//         FW\MLST.enc       the list of drives and images
//         FW\<version>.enc  the image or, for an engine that uses image sets, an archive of encrypted images
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/encryptor.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/secret.h"
#include "interfaces/firmware/firmware_manager.h"
#include "interfaces/outside/flash_engine.h"
#include "service/firmware/firmware_list.h"

namespace ostrivan {

class FWUpdateManager final : public Implements<IDravin> {
public:
    void Release() override { engine_.reset(); }
    void SetDiskObjects(IDIM* dim) override { dim_ = dim; }
    void SetManagers(IKivManager* kivManager, IKivDevIndexList* devIndexList) override;
    int DownloadFirmware(int diskIndex, const wchar_t* packagePath, const char* version, const unsigned char* key,
                         unsigned char keyLength) override;

private:
    static constexpr const wchar_t* kPackageTag = L"FWUM";
    static constexpr const wchar_t* kManagerTag = L"FWUpdateManager";
    static constexpr int kUnzipWaitFactor = 6;

    // How a step of DownloadFirmware ended, and what that logs about it once it has cleaned up.
    struct Outcome {
        int result = kSuccess;
        std::wstring message;
        const wchar_t* tag = kPackageTag;

        bool Failed() const { return result != kSuccess; }
    };

    bool _Init();
    void _Uninit();

    Outcome _Update(int diskIndex, const std::wstring& packagePath, const std::wstring& version, ByteView key);
    Outcome _ReadList(const std::wstring& listPath);
    int _DecodeMLST(const std::wstring& mlstPath);
    Outcome _FlashImage(int diskIndex, const std::wstring& imageBase);
    Outcome _UnpackImageSet(const Encryptor& encryptor, const std::wstring& imageBase);
    // The bytes belong to the encryptor.
    std::optional<std::span<uint8_t>> _Decrypt(const Encryptor& encryptor, const std::wstring& path) const;

    // package_unpacking.cpp
    static bool _UnzipFWFile(const std::wstring& packagePath, std::wstring& workFolder);
    static bool _ProcessUnzip(const std::wstring& exePath, const std::wstring& arguments, int waitFactor);

    Secret<Bytes> key_;
    Library library_;
    Owned<ICrestol> engine_;
    IKivManager* kivManager_ = nullptr;
    IKivDevIndexList* devIndexList_ = nullptr;
    IDIM* dim_ = nullptr;
    std::vector<FWUpdateEntry> entries_;  // of every list that this object has read
};

}  // namespace ostrivan
