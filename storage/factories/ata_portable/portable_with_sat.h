// The portable drive behind a USB-to-SATA bridge. The bridge offers its functions as vendor SMART log pages, and its
// own maintenance as vendor SCSI commands.
//
// It speaks one of two protocols, which `CheckStatus` finds out: in the plain one passwords travel as text, in the
// hashed one a password is proved by a digest over numbers that the bridge chooses.
//
// The operations lie in status.cpp, passwords.cpp, shadow_area.cpp and maintenance.cpp.
#pragma once

#include <string>

#include "common/guard.h"
#include "common/secret.h"
#include "interfaces/storage/portable_ssd.h"
#include "interfaces/storage/scsi_transfer.h"
#include "storage/commands/ata/ata_object.h"
#include "storage/commands/ata/identify_device.h"
#include "storage/commands/ata/smart_log.h"
#include "storage/commands/portable/usb_bridge.h"

namespace ostrivan {

struct ProvenRequest;

class Kiv_PortableWithSAT final : public AtaObject<IKiv_PortableSSD> {
public:
    Kiv_PortableWithSAT(Owned<IAtaXfer> ata, Owned<IScsiXfer> scsi);

    int Init(bool /*fingerprintCapable*/) override { return kSuccess; }
    int InitTCGDevice() override { return kSuccess; }
    int CheckStatus() override;

    int ValidatePassword(const std::string& password) override;
    int Unlock(const std::string& password) override;
    int SetPassword(const std::string& password) override;
    int DeletePassword(const std::string& password) override;
    int ChangePassword(const std::string& currentPassword, const std::string& newPassword) override;
    int SetMasterUserName(const std::string& name, const std::string& password) override;
    int SetMasterUserNameWithoutPassword(const std::string& name) override;

    int BeginToEnrollFingerprint(int) override { return NotOffered(LOG_SITE, kFailure); }
    int GetFingerprintStatus(int, uint8_t*) override { return NotOffered(LOG_SITE, kFailure); }
    int GetFingerprintEnrollStatus(int*) override { return NotOffered(LOG_SITE, kFailure); }
    int CancelToEnrollFingerprint() override { return NotOffered(LOG_SITE, kFailure); }
    int RemoveFingerprint(int) override { return NotOffered(LOG_SITE, kFailure); }
    int SetFingerprintInfo(int, const std::string&) override { return NotOffered(LOG_SITE, kFailure); }

    int ShadowAreaBegin(uint32_t size, uint8_t access) override;
    int ShadowAreaWrite(uint32_t offset, Bytes& chunk) override;
    int ShadowAreaEnd() override;
    int ShadowAreaFinish(const Bytes& version, const Bytes& trailer) override;
    int ShadowAreaVerify(uint32_t size) override;

    int FirmwareImageDownload(const Bytes& chunk, uint32_t offset) override;
    // The drive takes the firmware into use by itself once the download is complete.
    int FirmwareImageCommit() override { return kSuccess; }

    int GetRbuf(uint32_t* value) override;
    int GetBridgeASICType(uint16_t* type) override;
    int ReadBridgeConfig(uint8_t* config) override;
    int WriteBridgeConfig(const uint8_t* config) override;
    int WriteBridgeFirmware(const Bytes& image) override;
    int Relink() override;

    int Revert(std::string) override { return NotOffered(LOG_SITE, kFailure); }
    int CheckPSID(const std::string&) override { return NotOffered(LOG_SITE, kFailure); }
    int GetRandomKey(uint8_t* key) override;
    int FactoryReset(uint32_t first, uint32_t second) override;

    uint8_t GetMode() override;
    const char* GetMasterUserName() override { return masterUserName_.c_str(); }
    uint32_t GetImageVersion() override;
    int GetFingerprintCount() override { return NotOffered(LOG_SITE, 0); }
    const char* GetFingerprintName(int) override { return NotOffered(LOG_SITE, ""); }
    bool IsImageValid() override;
    std::string GetModelName() override { return {}; }
    std::string GetFirmwareVersion() override { return {}; }
    std::string GetSerialNumber() override { return {}; }
    int GetMaxTransferSize() override;

private:
    static constexpr uint32_t kScsiTimeoutSeconds = 15;

    // What it means when the bridge aborts a command of an operation.
    enum class Abort { IsRefusal, IsError };

    // The boundary guard of the operations that exchange log pages. A refusal is kFailure, without a log line of its
    // own; any other failed command is kCommandDriveError.
    template <class Body>
    static int Exchange(const LogSite& site, Abort abort, Body&& body) {
        return Guard(site, kFailure, [&] {
            try {
                return body();
            } catch (const KivCommandsLExcept& error) {
                if (abort == Abort::IsRefusal && error.code == KivCommandsLExcept::kAborted) return kFailure;
                LOG_AT(site, kLogError, L"Command exception, err: " << error.code);
                return kCommandDriveError;
            }
        });
    }

    template <class Result>
    static Result NotOffered(const LogSite& site, Result result) {
        LOG_AT(site, kLogError, L"Doesn't support this feature");
        return result;
    }

    // Both throw KivCommandsLExcept; WritePage answers kSuccess, so that an operation can end with it.
    Bytes ReadPage(ata::LogAddress address, size_t size = ata::kSectorSize) const;
    int WritePage(ata::LogAddress address, ByteView page) const;

    int SendProven(const LogSite& site, const ProvenRequest& request, const std::string& password,
                   const std::string& text = {});
    bool GetHashedPassword(const std::string& password, Bytes& proof);

    int SendImageInfo(const LogSite& site, ByteView block) const;

    Owned<IScsiXfer> scsi_;
    portable::UsbBridge bridge_{*scsi_, kScsiTimeoutSeconds};

    // As of the last `CheckStatus`.
    Bytes statusPage_ = Bytes(ata::kSectorSize);
    std::string masterUserName_;
    ATAIdentifyInfo identity_;
    bool hashedProtocol_ = false;
};

}  // namespace ostrivan
