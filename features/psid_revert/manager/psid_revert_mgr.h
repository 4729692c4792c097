#pragma once

#include <optional>
#include <string>

#include "common/command_objects.h"
#include "common/log.h"
#include "common/secret.h"
#include "interfaces/security/psid_revert_manager.h"

namespace ostrivan {

class PSIDRevertMgr final : public Implements<IQuellis> {
public:
    void Release() override { delete this; }

    bool CheckPSIDRevertSupported() override;
    bool CheckPSIDRevertSupportedForPSSD() override;
    int PerformPSIDRevert() override;

    void SetDiskIndex(uint8_t diskIndex) override { diskIndex_ = diskIndex; }
    int SetPSID(const char* psid) override;
    void SetCommonObjs(IKivDevIndexList* devIndexList, IKivManager* kivManager) override;

private:
    enum class Security { kOff, kTcg, kClass0, kUnknown };
    enum class Template { kStartSession, kRevert, kStackReset };

    // The index alone does not name a drive for long: a rescan may give it to another.
    struct DriveIdentity {
        uint8_t diskIndex;
        int32_t driveNumber;
        std::string path;

        bool operator==(const DriveIdentity&) const = default;
    };

    // psid_revert_mgr.cpp
    IKivDevIndex* Device() const { return DeviceAt(devIndexList_, diskIndex_); }
    std::optional<DriveIdentity> Identity() const;
    Security _GetSecurityStatus(uint8_t diskIndex) const;
    bool _Class0RevertImp();
    void _RefreshDiskAfterPR() const;

    // tcg_revert.cpp
    bool _TCGRevertImp();
    bool _GetBaseComID();
    bool _DoPRSend(int protocol, const Bytes& buffer) const;
    bool _DoPRReceive(int protocol, Bytes& buffer) const;

    // templates.cpp
    static bool _ReadBinaryFile(Template kind, Bytes& buffer);
    static bool _GetBinaryResource(int id, Bytes& buffer);

    // The command object for one step of a revert; a failure is logged.
    template <class Interface>
    CreatedObject<Interface> CreateForStep(const LogSite& site) const {
        auto object = CreateCommandObject<Interface>(kivManager_, Device());
        if (!object) LOG_AT(site, kLogError, L"KivM CreateObj Failed with eKiv_Err code[" << object.result << L"]");
        return object;
    }

    IKivManager* kivManager_ = nullptr;
    IKivDevIndexList* devIndexList_ = nullptr;
    Secret<Bytes> psid_;
    Security security_ = Security::kUnknown;
    std::optional<DriveIdentity> checkedDrive_;  // whose security that is
    uint16_t comId_ = 0xFFFF;
    uint8_t diskIndex_ = 0xFF;
};

}  // namespace ostrivan
