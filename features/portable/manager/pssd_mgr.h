// The portable-drive manager. Every operation is one pass through the same frame (`Run`): make the drive's command
// object, initialise it, read the status, check the mode, and only then send the operation's own commands.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>

#include "features/portable/manager/operation.h"

namespace ostrivan {

class PSSDMgr final : public Implements<IPSSD> {
public:
    void Init() override {}
    void Release() override { delete this; }
    void SetCommonObjs(IKivManager* kivManager, IKivDevIndexList* devIndexList) override;
    void SetDIM(IDIM* dim) override { dim_ = dim; }

    // state.cpp
    int GetState(IKivDevIndex* dev, PSSDState* state, bool* anyFingerprint) override;
    int GetState(uint8_t diskIndex, PSSDState* state, bool* anyFingerprint) override;
    int GetRbuf(uint8_t diskIndex, uint32_t* value) override;

    // passwords.cpp
    int SetPassword(IKivDevIndex* dev, const std::string& password) override;
    int SetPassword(uint8_t diskIndex, const std::string& password) override;
    int RemovePassword(uint8_t diskIndex, const std::string& password) override;
    int ChangePassword(uint8_t diskIndex, const std::string& currentPassword, const std::string& newPassword) override;
    int ValidatePassword(uint8_t diskIndex, const std::string& password) override;
    int SetMasterName(IKivDevIndex* dev, const std::string& name, const std::string& password) override;
    int SetMasterName(IKivDevIndex* dev, const std::string& name) override;
    int SetMasterName(uint8_t diskIndex, const std::string& name, const std::string& password) override;
    int SetMasterName(uint8_t diskIndex, const std::string& name) override;
    int InitTCG(uint8_t diskIndex) override;
    int Revert(uint8_t diskIndex, const std::string& psid) override;
    int CheckPSID(uint8_t diskIndex, const std::string& psid) override;

    // unlock.cpp
    int Unlock(IKivDevIndex* dev, const std::string& password) override;
    int Unlock(uint8_t diskIndex, const std::string& password) override;
    int Relink(uint8_t diskIndex) override;

    // fingerprints.cpp
    int FP_EnrollStart(IKivDevIndex* dev, uint8_t slot) override;
    int FP_EnrollStart(uint8_t diskIndex, uint8_t slot) override;
    int FP_EnrollState(IKivDevIndex* dev, uint8_t* progress) override;
    int FP_EnrollState(uint8_t diskIndex, uint8_t* progress) override;
    int FP_EnrollCancel(IKivDevIndex* dev) override;
    int FP_EnrollCancel(uint8_t diskIndex) override;
    int FP_Remove(IKivDevIndex* dev, uint8_t slot) override;
    int FP_Remove(uint8_t diskIndex, uint8_t slot) override;
    int FP_SetName(IKivDevIndex* dev, uint8_t slot, const std::string& name) override;
    int FP_SetName(uint8_t diskIndex, uint8_t slot, const std::string& name) override;

    // updates.cpp
    int Update_SArea(uint8_t diskIndex, const std::wstring& imagePath) override;
    int Update_FW(uint8_t diskIndex, const uint8_t* image, uint32_t length) override;
    int Update_BB(uint8_t diskIndex, const uint8_t* image, uint32_t length) override;

private:
    static constexpr const wchar_t* kFailedInit = L"Failed Init";
    static constexpr const wchar_t* kFailedToInit = L"Failed to init";

    struct Frame {
        std::initializer_list<portable::Mode> modes;  // none: any
        bool readsStatus = true;
        const wchar_t* initFailure = kFailedInit;
    };
    using Steps = std::function<int(const pssd::Operation&)>;

    int Run(const LogSite& site, IKivDevIndex* dev, const Frame& frame, const Steps& steps) const;
    int Run(const LogSite& site, uint8_t diskIndex, const Frame& frame, const Steps& steps) const;
    // Null, after logging it, for an index that names no drive.
    IKivDevIndex* FindDevice(const LogSite& site, uint8_t diskIndex) const;
    // The operation's result for the drive that the index names, or kInvalidDiskIndex.
    template <class Operation>
    int OnDisk(const LogSite& site, uint8_t diskIndex, Operation&& operation) const {
        IKivDevIndex* dev = FindDevice(site, diskIndex);
        return dev ? operation(dev) : pssd::kInvalidDiskIndex;
    }

    bool IsFPCapable(IKivDevIndex* dev) const;
    static bool SetDiskOffline(IKivDevIndex* dev);
    int ConcludeEnrollStep(const pssd::Operation& operation, pssd::EnrollProgress step) const;

    IKivManager* kivManager_ = nullptr;
    IKivDevIndexList* devIndexList_ = nullptr;
    IDIM* dim_ = nullptr;
    std::optional<uint8_t> enrollSlot_;
    int lastEnrollStatus_ = 0;
};

}  // namespace ostrivan
