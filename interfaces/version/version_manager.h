// The version manager (Carvex.dll): the dialogue with the update server, and the download and installation of what it
// offers. docs/UPDATES.md describes the messages, the folders and the result codes.
//
// The caller owns the manager and ends it with Release. It has no lock: calls must not overlap, and neither must
// sequences that belong together, such as a download and its installation. Every call blocks until its work is done,
// and none throws.
//
// Narrow texts are UTF-8. A returned pointer leads into the manager and is valid until the next exchange or parse.
// Arrays handed out are the caller's, who frees every text, every inner array and the outer array with delete[], empty
// ones too; they are null only when memory ran out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/abi.h"
#include "interfaces/result.h"
#include "interfaces/version/update_records.h"

namespace ostrivan {

// IVM::ParseJsonR2, besides kSuccess.
inline constexpr int kReplyFromCache = 4;
inline constexpr int kNoReply = 5;

// IVM::DownloadOstrivanFromServer, besides kSuccess and kFailure: the server answered with "AVAIL" 1 or 2.
inline constexpr int kInstallerRefused1 = 6;
inline constexpr int kInstallerRefused2 = 7;

// The server's notices. The caller owns the list and ends it with Release.
struct INoticeList {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    virtual int GetCount() = 0;
    // The text belongs to the list, and is null for an empty notice. False, with `out` untouched, past the end.
    virtual bool GetNotice(char** out, unsigned index) = 0;

protected:
    ~INoticeList() = default;
};

struct IVM {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // The first exchange: version and language, answered by notices and the language module. ParseJsonR1 follows.
    virtual void SendT1() = 0;
    // The second exchange: computer and drives. Parses the reply, or the cached one, and acts on its functions.
    virtual void SendT2AndParseData() = 0;
    // Reports the result that SetT3ResultObject took.
    virtual bool SendT3() = 0;

    virtual void ClearT2Data() = 0;
    virtual void AddT2SSDInfo(const char* model, uint64_t capacityInBytes, const char* serialNumber,
                              const char* driverText1, const char* driverText2, const char* firmware,
                              const char* vendorId, const char* deviceId, const char* rb, const char* revision,
                              int interfaceType, const char* bridgeFirmware, const char* shadowArea) = 0;
    virtual void SetT2SystemInfo(const char* osName, const char* osVersion, const char* osArchitecture,
                                 const char* chipset, const char* dram, const char* language,
                                 const char* serviceVersion, int pcType) = 0;
    // Also gives the result reports their service version, which is empty until this or SendT1 has run.
    virtual void SetT1Data() = 0;
    virtual void SetT3ResultObject(const UpdateResultInfo* result) = 0;

    // Each renders its request into the text that GetLastRequestText gives.
    virtual void MakeT1Json() = 0;
    virtual void MakeT2Json() = 0;
    virtual void MakeT3Json() = 0;

    // Stores a new list of the first reply's notices and also returns it.
    virtual INoticeList* GetNoticeList(INoticeList** out) = 0;

    // The second reply's compatibility notices: GetSystemNoticeCount elements each.
    virtual void GetSystemNoticeFeedbacks(char*** out) = 0;
    virtual void GetSystemNoticeItems(char*** out) = 0;
    virtual void GetSystemNoticeChecks(char*** out) = 0;
    virtual void GetSystemNoticeLevels(int** out) = 0;
    // The same by drive: GetSSDCount arrays of GetSSDNoticeCount elements.
    virtual void GetSSDNoticeFeedbacks(char**** out) = 0;
    virtual void GetSSDNoticeItems(char**** out) = 0;
    virtual void GetSSDNoticeChecks(char**** out) = 0;
    virtual void GetSSDNoticeLevels(int*** out) = 0;

    // `drive` is a position in the second reply; past its end the answer is 0 or an empty text.
    virtual int GetSSDCount() = 0;
    virtual int GetSSDNoticeCount(uint8_t drive) = 0;
    virtual int GetSystemNoticeCount() = 0;
    virtual const char* GetSSDModel(uint8_t drive) = 0;
    virtual const char* GetSSDSerial(uint8_t drive) = 0;
    virtual unsigned GetSSDWarningTemperature(uint8_t drive) = 0;
    virtual unsigned GetSSDCriticalTemperature(uint8_t drive) = 0;

    // Reads the versions of the service and of its libraries, and takes over the language that SetLanguage set.
    virtual void SetOstrivanVersionLocal() = 0;
    // Mark the modules for which the reply offers an update, and install and report those that it wants at once.
    virtual void SetUpdateFunctionFromR2() = 0;
    virtual void SetUpdateFunctionFromR1() = 0;

    // The record of the drives that have passed authentication. It needs the module folder's "Config" to exist.
    virtual bool CheckAuthenticationFromConfigFile(const char* serialNumber, const char* firmware) = 0;
    virtual void SetAuthenticationInfo(const char* serialNumber, const char* firmware) = 0;

    // Marks the module that ChangeFeatureFile has just installed as up to date; otherwise does nothing.
    virtual void SetUpdateStatusComplete() = 0;
    virtual bool IsNewOstrivanAvailable() = 0;
    // Both as of the last SetOstrivanVersionLocal.
    virtual void GetOstrivanVersionLocal(std::string* out) = 0;
    virtual void GetLanguageLocal(std::string* out) = 0;
    virtual void SetLanguage(const char* language) = 0;

    virtual const char* GetInstallerVersion() = 0;
    virtual const char* GetInstallerText() = 0;  // no reply fills it
    virtual const char* GetInstallerNotice() = 0;
    virtual bool GetInstallerBalloon() = 0;

    virtual int ParseJsonR1() = 0;
    // kSuccess, kReplyFromCache or kNoReply.
    virtual int ParseJsonR2() = 0;

    // Installs, or with `discardOnly` drops, what DownloadFeatureFromServer unpacked. Unload the module first.
    virtual int ChangeFeatureFile(int backup, int discardOnly) = 0;
    virtual int DownloadFeatureFromServer(const wchar_t* url, const char* hash) = 0;
    // The application's own update; both report to the server by themselves. The installer is not waited for.
    virtual int DownloadOstrivanFromServer() = 0;
    virtual int ExecuteOstrivanInstaller() = 0;
    // At start-up, before any module is loaded: rolls an interrupted update back and removes the work folders.
    virtual int PrepareModuleStatus() = 0;
    // The path of the package for IDravin::DownloadFirmware; empty after a failure.
    virtual std::wstring DownloadFirmwareFromServer(const wchar_t* url, std::string hash) = 0;
    // The file stays packed. Removing it and its folder, whose path ends in a backslash, is up to the caller.
    virtual int DownloadPortableImageFromServer(const wchar_t* url, std::string hash, std::wstring* folder,
                                                std::wstring* filePath) = 0;

    // A firmware update is judged, and reported, once the drive's `counter` has grown.
    virtual void CreateFWUpdateT3File(std::string serialNumber, std::string targetVersion, uint32_t counter) = 0;
    virtual void CheckFWUpdateT3File(std::string serialNumber, std::string firmware, uint32_t counter) = 0;
    virtual void DeleteFWUpdateT3File() = 0;
    // The caching feature's installation: `type` 0 records it, 1 advances it, and any other is its outcome.
    virtual void CreateTARVOT3File(std::string serialNumber, std::string targetVersion, uint8_t state) = 0;
    virtual void CheckTARVOT3File(std::string serialNumber, std::string targetVersion, uint8_t type) = 0;
    virtual void DeleteTARVOT3File() = 0;

    // The code of the last download or installation. Only the low byte is kept.
    virtual void SetLastDownloadResult(int code) = 0;
    virtual int8_t GetLastDownloadResult() = 0;
    // 50, from which the caller counts its own codes.
    virtual uint8_t GetFixedCode() = 0;

    // Hands the value to the transport and returns it.
    virtual int SetCommOption(int value) = 0;
    // What the transport said about the last exchange: the server's address, and its failure or an empty text.
    virtual const std::string* GetCommText1() = 0;
    virtual const std::string* GetCommText2() = 0;
    virtual const std::string* GetLastRequestText() = 0;
    virtual const std::string* GetR1Text() = 0;
    virtual const std::string* GetR2Text() = 0;
    // Holds a firmware package's key: never log or store it.
    virtual const std::string* GetV1Text() = 0;
    // Whether the last second exchange failed with the transport's error kind 1, or 2.
    virtual void GetServerErrorFlags(char* kind1, char* kind2) = 0;

    // Both from what AddT2SSDInfo and SetT2SystemInfo took.
    virtual std::string GetDriverInfo(const std::string& serialNumber) = 0;
    virtual void GetOSVersion(std::string* out) = 0;

    // Both append to the lists that `out` holds. An unknown drive leaves `out` untouched.
    virtual void GetFunctionUpdateList(std::vector<FunctionUpdateInfo>* out) = 0;
    virtual int GetSSDUpdateInfo(const char* serialNumber, SSDUpdateInfo* out) = 0;
    // Whether the last SetUpdateFunctionFromR1 installed the language module.
    virtual bool IsLanguageUpdated() = 0;
    // Tries up to five times. `out` is written only on success.
    virtual bool QueryUpdateInfo(const UpdateRequestInfo* request, UpdateResponseInfo* out) = 0;

protected:
    ~IVM() = default;
};

inline constexpr wchar_t kVersionManagerLibrary[] = L"Carvex.dll";

// Null when the manager could not be made.
extern "C" IVM* CreateNew_VM();

}  // namespace ostrivan
