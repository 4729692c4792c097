// The object behind IVM. Each group of operations has a source file of its own.
#pragma once

#include <atomic>

#include "common/log.h"
#include "interfaces/version/version_manager.h"
#include "service/version/messages/replies.h"
#include "service/version/messages/requests.h"
#include "service/version/packages/function_manager.h"
#include "service/version/server_link.h"

namespace ostrivan {

class VersionManager final : public Implements<IVM> {
public:
    void Release() override { delete this; }

    // version_manager.cpp: what the caller says about this computer
    void SetLanguage(const char* language) override;
    void SetOstrivanVersionLocal() override;
    void GetOstrivanVersionLocal(std::string* out) override;
    void GetLanguageLocal(std::string* out) override;
    void ClearT2Data() override { t2_ = {}; }
    void AddT2SSDInfo(const char* model, uint64_t capacityInBytes, const char* serialNumber, const char* driverText1,
                      const char* driverText2, const char* firmware, const char* vendorId, const char* deviceId,
                      const char* rb, const char* revision, int interfaceType, const char* bridgeFirmware,
                      const char* shadowArea) override;
    void SetT2SystemInfo(const char* osName, const char* osVersion, const char* osArchitecture, const char* chipset,
                         const char* dram, const char* language, const char* serviceVersion, int pcType) override;
    std::string GetDriverInfo(const std::string& serialNumber) override;
    void GetOSVersion(std::string* out) override;

    // exchanges.cpp
    void SetT1Data() override;
    void MakeT1Json() override { requestText_ = t1_.MakeJsonString(); }
    void SendT1() override;
    int ParseJsonR1() override;
    void MakeT2Json() override { requestText_ = t2_.MakeJsonString(); }
    void SendT2AndParseData() override;
    int ParseJsonR2() override;
    void SetUpdateFunctionFromR1() override { _SetUpdateFunction(LOG_SITE, r1_); }
    void SetUpdateFunctionFromR2() override { _SetUpdateFunction(LOG_SITE, r2_); }
    void SetT3ResultObject(const UpdateResultInfo* result) override;
    void MakeT3Json() override { requestText_ = t3_.MakeJsonString(); }
    bool SendT3() override;
    bool QueryUpdateInfo(const UpdateRequestInfo* request, UpdateResponseInfo* out) override;
    int SetCommOption(int value) override;
    void GetServerErrorFlags(char* kind1, char* kind2) override;
    const std::string* GetCommText1() override { return &server_.Text1(); }
    const std::string* GetCommText2() override { return &server_.Text2(); }
    const std::string* GetLastRequestText() override { return &requestText_; }
    const std::string* GetR1Text() override { return &firstReplyText_; }
    const std::string* GetR2Text() override { return &secondReplyText_; }
    const std::string* GetV1Text() override { return &queryReplyText_; }

    // notices.cpp
    INoticeList* GetNoticeList(INoticeList** out) override;
    int GetSystemNoticeCount() override { return static_cast<int>(r2_.systemNotices.size()); }
    void GetSystemNoticeFeedbacks(char*** out) override;
    void GetSystemNoticeItems(char*** out) override;
    void GetSystemNoticeChecks(char*** out) override;
    void GetSystemNoticeLevels(int** out) override;
    int GetSSDNoticeCount(uint8_t drive) override { return static_cast<int>(_Drive(drive).notices.size()); }
    void GetSSDNoticeFeedbacks(char**** out) override;
    void GetSSDNoticeItems(char**** out) override;
    void GetSSDNoticeChecks(char**** out) override;
    void GetSSDNoticeLevels(int*** out) override;

    // offers.cpp
    bool IsNewOstrivanAvailable() override;
    const char* GetInstallerVersion() override { return r2_.installer.version.c_str(); }
    const char* GetInstallerText() override { return ""; }
    const char* GetInstallerNotice() override { return r2_.installer.notice.c_str(); }
    bool GetInstallerBalloon() override { return r2_.installer.balloon; }
    int GetSSDCount() override { return static_cast<int>(r2_.drives.size()); }
    const char* GetSSDModel(uint8_t drive) override { return _Drive(drive).model.c_str(); }
    const char* GetSSDSerial(uint8_t drive) override { return _Drive(drive).serialNumber.c_str(); }
    unsigned GetSSDWarningTemperature(uint8_t drive) override { return _Drive(drive).warnTemp; }
    unsigned GetSSDCriticalTemperature(uint8_t drive) override { return _Drive(drive).criticalTemp; }
    void GetFunctionUpdateList(std::vector<FunctionUpdateInfo>* out) override;
    int GetSSDUpdateInfo(const char* serialNumber, SSDUpdateInfo* out) override;
    bool IsLanguageUpdated() override { return functions_.LanguageUpdated(); }

    // updates.cpp
    int PrepareModuleStatus() override;
    int DownloadFeatureFromServer(const wchar_t* url, const char* hash) override;
    int ChangeFeatureFile(int backup, int discardOnly) override;
    void SetUpdateStatusComplete() override;
    std::wstring DownloadFirmwareFromServer(const wchar_t* url, std::string hash) override;
    int DownloadPortableImageFromServer(const wchar_t* url, std::string hash, std::wstring* folder,
                                        std::wstring* filePath) override;
    void SetLastDownloadResult(int code) override { lastDownloadResult_ = static_cast<int8_t>(code); }
    int8_t GetLastDownloadResult() override { return lastDownloadResult_; }
    uint8_t GetFixedCode() override { return kFirstCallerCode; }

    // self_update.cpp
    int DownloadOstrivanFromServer() override;
    int ExecuteOstrivanInstaller() override;

    // config_files.cpp
    bool CheckAuthenticationFromConfigFile(const char* serialNumber, const char* firmware) override;
    void SetAuthenticationInfo(const char* serialNumber, const char* firmware) override;

    // pending_results.cpp
    void CreateFWUpdateT3File(std::string serialNumber, std::string targetVersion, uint32_t counter) override;
    void CheckFWUpdateT3File(std::string serialNumber, std::string firmware, uint32_t counter) override;
    void DeleteFWUpdateT3File() override;
    void CreateTARVOT3File(std::string serialNumber, std::string targetVersion, uint8_t state) override;
    void CheckTARVOT3File(std::string serialNumber, std::string targetVersion, uint8_t type) override;
    void DeleteTARVOT3File() override;

private:
    static constexpr uint8_t kFirstCallerCode = 50;

    // exchanges.cpp
    void SetServerErrorFlags(bool kind1, bool kind2);
    void _SetUpdateFunction(const LogSite& site, const IRMessage& reply);
    bool _Report(const UpdateResultInfo& result);

    // offers.cpp: an empty entry past the end.
    const DriveEntry& _Drive(uint8_t index) const;

    // self_update.cpp
    UpdateRequestInfo _InstallerQuery() const;
    void _ReportInstaller(const LogSite& site, PackageResult result);

    // config_files.cpp: the cached second reply.
    bool _ReadConfigFile();
    void _WriteConfigFile() const;

    // pending_results.cpp
    static void _CreateFWUpdateT3FileImp(const std::string& serialNumber, const std::string& targetVersion,
                                         uint32_t counter);
    void _CheckFWUpdateT3FileImp(const std::string& serialNumber, const std::string& firmware, uint32_t counter);
    static void _CreateTARVOT3FileImp(const std::string& serialNumber, const std::string& targetVersion, uint8_t state);
    void _CheckTARVOT3FileImp(const std::string& serialNumber, const std::string& targetVersion, uint8_t type);

    std::string firstReplyText_;
    std::string secondReplyText_;
    std::string queryReplyText_;
    std::string requestText_;

    // What the last download of a module or of the installer left for the step that follows it.
    std::wstring packageFolder_;
    std::wstring packageName_;
    bool packageApplied_ = false;
    int8_t lastDownloadResult_ = 0;

    FunctionManager functions_;
    ServerLink server_;
    T1 t1_;
    T2 t2_;
    T3 t3_;
    R1 r1_;
    R2 r2_;
    bool serverErrorFlag1_ = false;
    bool serverErrorFlag2_ = false;
    // The record of authenticated drives was found missing, and that was logged; until it is there again.
    std::atomic<bool> missingRecordReported_ = false;
};

}  // namespace ostrivan
