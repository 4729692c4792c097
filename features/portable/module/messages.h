// The requests, replies and events of the portable-drive feature, as docs/features/portable.md describes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/guard.h"
#include "common/json.h"
#include "common/secret.h"

namespace ostrivan {

class PSSDCommon {
protected:
    static constexpr const wchar_t* kLogTag = L"PSSDC";

public:
    // "CMD_TYPE" of a request, which is also "RESP_TYPE" of its reply, and "RESP_TYPE" of the events.
    enum Kind : uint32_t {
        kRepeatReply = 1,
        kGetState = 2,
        kSetPassword = 4,
        kUnlock = 5,
        kRemovePassword = 6,
        kEnrollStart = 7,
        kEnrollState = 8,
        kEnrollCancel = 9,
        kRemoveFingerprint = 10,
        kDeviceArrived = 11,
        kDeviceLeft = 12,
        kArrivedNotSetUp = 13,
        kArrivedLocked = 14,
        kChangePassword = 15,
        kSetNameNoPwd = 16,
        kSetNameWithPwd = 17,
        kFirstReserved = 18,
        kLastReserved = 20,
        kNameFingerprint = 21,
        kRevert = 23,
        kValidatePassword = 24,
        kArrivedWithoutPassword = 25,
    };

    static constexpr uint8_t kNoIndex = 255;
    using Credential = Secret<std::string>;

    // A request names its drive in one of these two forms.
    struct ByIndex {
        uint8_t diskIndex = kNoIndex;
    };
    struct ByIndexOrPath {
        bool useIndex = false;
        uint8_t diskIndex = kNoIndex;
        std::string devPath;
    };

    // The fields are named after their keys: `d` is a password, and `e` the one that is to replace it.
    struct SetPasswordParam : ByIndexOrPath {
        Credential d;
    };
    struct RemovePasswordParam : ByIndex {
        Credential d;
    };
    struct ChangePasswordParam : RemovePasswordParam {
        Credential e;
    };
    struct SetNameParam : ByIndexOrPath {
        bool usePassword = false;  // the command decides, whatever this says
        std::string name;
        Credential d;
    };
    struct TCG_RevertParam : ByIndex {
        Credential psid;
    };
    struct FP_Enroll_StartParam : ByIndexOrPath {
        uint8_t fpIndex = kNoIndex;
    };
    struct FP_SetNameParam : FP_Enroll_StartParam {
        std::string name;
    };
    struct DeviceArrivedParam {
        std::string devpath;
    };
    struct DeviceLeftParam {
        std::string devpath;
    };
    using GetStateParam = ByIndexOrPath;
    using UnlockParam = SetPasswordParam;
    using ValidatePwdParam = RemovePasswordParam;
    using FP_Enroll_StateParam = ByIndexOrPath;
    using FP_Enroll_CancelParam = ByIndexOrPath;
    using FP_RemoveParam = FP_Enroll_StartParam;

    struct FingerprintInfo {
        bool Enabled = false;
        std::string Name;
    };

    struct StateInfo {
        int32_t Mode = 0;
        bool IsImageValid = false;
        uint32_t ImageVersion = 0;
        std::string MasterUserName;
        std::vector<FingerprintInfo> Fingerprints;
    };

    struct DevInfo {
        std::string mn;
        std::string sn;
        std::string path;

        Json::Value ToJson() const;
    };

    // A request's passwords and PSID stay in the root until then.
    virtual ~PSSDCommon() { WipeStrings(root_); }

protected:
    uint32_t commandType_ = 0;
    Json::Value root_;
};

class PSSDPresMsg final : public PSSDCommon {
public:
    // Read in place: the request may carry passwords.
    bool Parse(std::string_view text);
    uint32_t CommandType() const { return commandType_; }

    // A missing key reads as false, 0 or the empty text. False when a value cannot be converted.
    template <class Param>
    bool GetParam(Param& param) const {
        const ExceptionWording& wording =
            std::same_as<Param, DeviceArrivedParam> ? kUnexpectedJson : kUnexpectedJsonWhat;
        return Guard(
            LOG_SITE, [&] { Read(param); }, wording);
    }

private:
    void Read(ByIndex& param) const;
    void Read(ByIndexOrPath& param) const;
    void Read(SetPasswordParam& param) const;
    void Read(RemovePasswordParam& param) const;
    void Read(ChangePasswordParam& param) const;
    void Read(SetNameParam& param) const;
    void Read(TCG_RevertParam& param) const;
    void Read(FP_Enroll_StartParam& param) const;
    void Read(FP_SetNameParam& param) const;
    void Read(DeviceArrivedParam& param) const;
    void Read(DeviceLeftParam& param) const;
};

class OmbrelFeatMsg final : public PSSDCommon {
public:
    enum Error : int32_t { kNotSet = 0, kSucceeded = 1, kInvalidParameter = 3, kManagerFailed = 4 };

    explicit OmbrelFeatMsg(int32_t kind = 0) : replyKind(kind) {}

    void SetParam(const StateInfo& state);
    void SetParam(const uint8_t& enrollState);
    void SetParam(Kind event, const DevInfo& device);
    std::string ToStr();

    int32_t replyKind;
    Error error = kNotSet;
    uint8_t detail = 255;  // with kManagerFailed, the manager's result
};

}  // namespace ostrivan
