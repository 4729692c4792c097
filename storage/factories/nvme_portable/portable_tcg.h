// The portable drive that speaks TCG Opal behind a USB bridge. The class is spread over the tcg_*.cpp files, one for
// each group of operations.
//
// The user's password is the PIN of the Locking SP's Admin1 and Admin2; without a password both hold the drive's MSID.
// Each fingerprint slot is one of the authorities User1 to User4. No session stays open between operations.
#pragma once

#include <span>

#include "common/owned.h"
#include "common/secret.h"
#include "interfaces/storage/portable_ssd.h"
#include "storage/commands/nvme/queue_entries.h"
#include "storage/commands/portable/usb_bridge.h"
#include "storage/commands/scsi/security_pages.h"
#include "storage/commands/tcg/payload_maker.h"
#include "storage/commands/tcg/response_parser.h"
#include "storage/commands/tcg/uid_table.h"
#include "storage/factories/nvme_portable/status_record.h"
#include "storage/factories/nvme_portable/vendor_protocol.h"

namespace ostrivan {

class ScopedSession;

class Kiv_PortableWithTCG final : public Implements<IKiv_PortableSSD> {
public:
    explicit Kiv_PortableWithTCG(Owned<IScsiXfer> xfer) : xfer_(std::move(xfer)) {}
    void Release() override { delete this; }

    int Init(bool fingerprintCapable) override;
    int InitTCGDevice() override;
    int CheckStatus() override;

    int ValidatePassword(const std::string& password) override;
    int Unlock(const std::string& password) override;
    int SetPassword(const std::string& password) override;
    int DeletePassword(const std::string& password) override;
    int ChangePassword(const std::string& currentPassword, const std::string& newPassword) override;
    int SetMasterUserName(const std::string& name, const std::string& password) override;
    int SetMasterUserNameWithoutPassword(const std::string& name) override;

    int BeginToEnrollFingerprint(int index) override;
    int GetFingerprintStatus(int index, uint8_t* status) override;
    int GetFingerprintEnrollStatus(int* status) override;
    int CancelToEnrollFingerprint() override;
    int RemoveFingerprint(int index) override;
    int SetFingerprintInfo(int index, const std::string& name) override;

    int ShadowAreaBegin(uint32_t size, uint8_t access) override;
    int ShadowAreaWrite(uint32_t offset, Bytes& chunk) override;
    int ShadowAreaEnd() override;
    int ShadowAreaFinish(const Bytes& version, const Bytes& trailer) override;
    int ShadowAreaVerify(uint32_t) override { return kSuccess; }

    int FirmwareImageDownload(const Bytes& chunk, uint32_t offset) override;
    int FirmwareImageCommit() override;

    int GetRbuf(uint32_t* value) override;
    int GetBridgeASICType(uint16_t* type) override;
    int ReadBridgeConfig(uint8_t* config) override;
    int WriteBridgeConfig(const uint8_t* config) override;
    int WriteBridgeFirmware(const Bytes& image) override;
    int Relink() override;

    int Revert(std::string psid) override;
    int CheckPSID(const std::string& psid) override;
    int GetRandomKey(uint8_t*) override { return kFailure; }
    int FactoryReset(uint32_t, uint32_t) override { return kFailure; }

    uint8_t GetMode() override { return mode_; }
    const char* GetMasterUserName() override { return record_.masterUserName.c_str(); }
    uint32_t GetImageVersion() override { return record_.imageVersion; }
    int GetFingerprintCount() override;
    const char* GetFingerprintName(int index) override;
    bool IsImageValid() override { return record_.imageValid; }
    std::string GetModelName() override { return {}; }
    std::string GetFirmwareVersion() override { return {}; }
    std::string GetSerialNumber() override { return {}; }
    int GetMaxTransferSize() override { return portable::kShadowChunkSize; }

private:
    friend class ScopedSession;

    static constexpr tcg::UidKey kSlotUsers[portable::kFingerprintSlots] = {tcg::kUser1, tcg::kUser2, tcg::kUser3,
                                                                            tcg::kUser4};

    // The exchange of messages (tcg_transport.cpp).
    int SecurityOut(const LogSite& site, SecurityProtocol protocol, uint16_t specific, const Bytes& data);
    int SecurityIn(const LogSite& site, SecurityProtocol protocol, uint16_t specific, Bytes& data);
    int ExecuteCommand(const tcg::PayloadMaker& payload);
    int SendTCGCommand(const Bytes& message);
    int GetTCGResponse();
    int SendPortableCommand(portable::BridgeCommand command, const Bytes& data);
    int StackReset();

    // Sessions and methods (tcg_methods.cpp). A Get succeeds only when the reply holds a value of the type asked for.
    tcg::PayloadMaker NewPayload() const { return {tperSessionNumber_, hostSessionNumber_, comId_}; }
    int Invoke(const LogSite& site, const tcg::PayloadMaker& payload);
    int StartSession(tcg::UidKey sp, tcg::UidKey authority, ByteView challenge);
    int EndSession();
    int StartTransaction();
    int EndTransaction(uint8_t status);
    int GetTable(tcg::UidKey object, tcg::Column column);
    int GetTable(tcg::UidKey table, uint64_t startRow, uint64_t endRow);
    int GetInteger(tcg::UidKey object, tcg::Column column, uint8_t& value);
    int GetText(tcg::UidKey object, tcg::Column column, std::string& value);
    int SetTable(tcg::UidKey object, tcg::Column column, uint8_t value);
    int SetTable(tcg::UidKey object, tcg::Column column, ByteView bytes);
    int SetTable(tcg::UidKey table, uint64_t row, ByteView bytes);
    int GrantAccessPermission(tcg::UidKey ace);
    int GrantAccessPermissionToAllUsers(std::span<const tcg::UidKey, 4> authorities, tcg::UidKey ace);
    int Activate();
    int RevertTPer();

    // The steps of the operations. Those that take a site or a session log in the name of their operation.
    bool ReadMsid(const LogSite& site, std::string& msid);
    bool BeginWithMsid(ScopedSession& session, bool withTransaction, const wchar_t* failure);
    bool SetAdminPins(ScopedSession& session, ByteView pin);
    bool UnlockRange(ScopedSession& session);
    int ReadRecord(PortableStatusRecord& record);
    int WriteRecordByte(uint64_t row, uint8_t value);
    bool SetSetupState(ScopedSession& session, PortableStatusRecord::SetupState state);

    enum class Ownership { Taken, AlreadyOwned, Failed };
    Ownership TakeOwnership(const LogSite& site, ByteView msid);
    bool GrantPermissions(ScopedSession& session);
    bool ResetAuthorities(ScopedSession& session);
    bool CreateRecord(ScopedSession& session);

    bool ReadFingerprintSlot(ScopedSession& session, int index);
    int SendSlotCommand(const LogSite& site, uint16_t command, int index);
    int GetResponseForFP();
    void RemoveAllFingerprints(const LogSite& site);

    int SendAdminCommand(const LogSite& site, const NVMeCmdData& command, const Bytes& data);

    Owned<IScsiXfer> xfer_;
    portable::UsbBridge bridge_{*xfer_, portable::kBridgeTimeoutSeconds};

    // From Init.
    bool initArg_ = false;  // the drive has a fingerprint reader
    bool mbrEnabled_ = false;
    bool mbrDone_ = false;
    uint16_t comId_ = kNoComId;

    uint32_t hostSessionNumber_ = 0;
    uint32_t tperSessionNumber_ = 0;
    tcg::ResponseParser response_;

    // From CheckStatus. The slots are read only on a drive with a reader.
    uint8_t mode_ = portable::kModeUninitialised;
    PortableStatusRecord record_;
    Bytes fingerprintEnabled_;
    std::vector<std::string> fingerprintNames_;
};

}  // namespace ostrivan
