#pragma once

#include "common/command_objects.h"
#include "common/log.h"
#include "interfaces/security/data_security_manager.h"

namespace ostrivan {

class DataSecurityMgr final : public Implements<IObrick> {
public:
    void Release() override { delete this; }

    void SetCommonObjs(IKivManager* kivManager, IKivDevIndexList* devIndexList) override;
    void SetIsNVMe(bool isNvme) override;
    const data_security::SecurityStatus* GetSecurityStatus() override { return &status_; }

    int CheckClass0Status(uint8_t diskIndex) override;
    int CheckTCGLockStatus(uint8_t diskIndex) override;
    int CheckEDriveStatus(uint8_t diskIndex) override;
    int ExecuteEdriveOnOff(uint8_t diskIndex, bool on) override;

private:
    enum class TrustedComputing { kSupported, kUnknown, kUnsupported };

    bool MayAskForTcg(const LogSite& site, uint8_t diskIndex);
    TrustedComputing _SendIDAndCheckTCGSupported(uint8_t diskIndex);
    bool _CheckTCGLockStatusImp(uint8_t diskIndex);
    bool _CheckEDriveStatusImp(uint8_t diskIndex);

    template <class Check>
    CreatedObject<Check> CreateCheck(const LogSite& site, uint8_t diskIndex) const;
    template <class Check, class Status>
    Owned<Status> ReadStatus(const LogSite& site, uint8_t diskIndex, int (Check::*get)(Status**),
                             const wchar_t* failureText) const;

    data_security::SecurityStatus status_;
    bool isNvme_ = false;
    IKivManager* kivManager_ = nullptr;
    IKivDevIndexList* devIndexList_ = nullptr;
};

}  // namespace ostrivan
