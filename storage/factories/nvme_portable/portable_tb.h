// The portable drive that appears as an NVMe controller and is driven by its bridge's vendor commands alone. The
// class is spread over the tb_*.cpp files, one for each group of operations.
#pragma once

#include <array>

#include "common/owned.h"
#include "interfaces/storage/portable_ssd.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/portable/bridge_blocks.h"
#include "storage/commands/portable/rsa_oaep.h"
#include "storage/commands/scsi/sense.h"
#include "storage/factories/nvme_portable/vendor_protocol.h"

namespace ostrivan {

class Kiv_PortableWithTB final : public Implements<IKiv_PortableSSD>, private SCSICommandBase {
public:
    Kiv_PortableWithTB(Owned<ISNTXfer> xfer, std::string_view devicePath)
        : xfer_(std::move(xfer)), instanceId_(InstanceIdOf(devicePath)) {}
    void Release() override { delete this; }

    int Init(bool) override { return kSuccess; }
    int InitTCGDevice() override { return kSuccess; }
    int CheckStatus() override;

    int ValidatePassword(const std::string& password) override;
    int Unlock(const std::string& password) override;
    int SetPassword(const std::string& password) override;
    int DeletePassword(const std::string& password) override;
    int ChangePassword(const std::string& currentPassword, const std::string& newPassword) override;
    int SetMasterUserName(const std::string& name, const std::string& password) override;
    int SetMasterUserNameWithoutPassword(const std::string& name) override;

    int BeginToEnrollFingerprint(int) override { return Unsupported(LOG_SITE); }
    int GetFingerprintStatus(int, uint8_t*) override { return Unsupported(LOG_SITE); }
    int GetFingerprintEnrollStatus(int*) override { return Unsupported(LOG_SITE); }
    int CancelToEnrollFingerprint() override { return Unsupported(LOG_SITE); }
    int RemoveFingerprint(int) override { return Unsupported(LOG_SITE); }
    int SetFingerprintInfo(int, const std::string&) override { return Unsupported(LOG_SITE); }

    int ShadowAreaBegin(uint32_t size, uint8_t access) override;
    int ShadowAreaWrite(uint32_t offset, Bytes& chunk) override;
    int ShadowAreaEnd() override;
    int ShadowAreaFinish(const Bytes& version, const Bytes& trailer) override;
    int ShadowAreaVerify(uint32_t size) override;

    int FirmwareImageDownload(const Bytes& chunk, uint32_t offset) override;
    int FirmwareImageCommit() override;

    int GetRbuf(uint32_t* value) override;
    int GetBridgeASICType(uint16_t*) override { return Unsupported(LOG_SITE); }
    int ReadBridgeConfig(uint8_t*) override { return Unsupported(LOG_SITE); }
    int WriteBridgeConfig(const uint8_t*) override { return Unsupported(LOG_SITE); }
    int WriteBridgeFirmware(const Bytes&) override { return Unsupported(LOG_SITE); }
    int Relink() override;

    int Revert(std::string) override { return Unsupported(LOG_SITE); }
    int CheckPSID(const std::string&) override { return Unsupported(LOG_SITE); }
    int GetRandomKey(uint8_t* key) override;
    int FactoryReset(uint32_t first, uint32_t second) override;

    uint8_t GetMode() override;
    const char* GetMasterUserName() override { return masterUserName_.c_str(); }
    uint32_t GetImageVersion() override;
    int GetFingerprintCount() override { return 0; }
    const char* GetFingerprintName(int) override { return nullptr; }
    bool IsImageValid() override;
    std::string GetModelName() override;
    std::string GetFirmwareVersion() override;
    std::string GetSerialNumber() override;
    int GetMaxTransferSize() override { return portable::kShadowChunkSize; }

private:
    using Block = std::array<uint8_t, portable::kBlockSize>;
    using Sense = std::array<uint8_t, kSenseBufferSize>;

    // Any result but kSuccess is logged behind `failure` and becomes kFailure.
    static int Judge(const LogSite& site, int result, const wchar_t* failure);
    static int JudgeTransfer(const LogSite& site, int result, const Sense& sense, const wchar_t* failure);
    static int Unsupported(const LogSite& site);
    static std::string InstanceIdOf(std::string_view devicePath);

    int SendCommand_DataOut(portable::BridgeCommand code, ByteView payload);
    int SendCommand_DataIn(portable::BridgeCommand code, std::span<uint8_t> buffer);
    // The same, with `failure` and the result logged once more in the name of the operation.
    int Send(const LogSite& site, portable::BridgeCommand code, ByteView payload,
             const wchar_t* failure = L"Failed DataOut, ret: ");
    int Receive(const LogSite& site, portable::BridgeCommand code, std::span<uint8_t> buffer,
                const wchar_t* failure = L"Failed DataIn, ret: ");

    struct PasswordRequest;
    int SendWithPassword(const LogSite& site, const PasswordRequest& request, const std::string& password,
                         const std::string& newPassword = {}, const std::string& name = {});
    bool EncryptPassword(portable::RsaBlock& block, ByteView first, ByteView second);

    int Relink_X64();
    static int ExecuteProcess(const std::wstring& path, const std::string& argument);

    Owned<ISNTXfer> xfer_;
    std::string instanceId_;  // of the drive's device node, in lower case

    // From CheckStatus.
    Block currentInformation_{};
    std::string masterUserName_;
};

}  // namespace ostrivan
