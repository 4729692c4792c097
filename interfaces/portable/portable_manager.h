// The portable-drive manager (Fennick.dll): passwords, fingerprints, updates and revert of the maker's portable drives.
//
// A manager belongs to its creator, who ends it with `Release`, and serves one thread at a time. It owns nothing that
// it is given: call `SetCommonObjs` with the latest scan before each operation. A drive is named by its device index
// or by its position in that list. Passwords, PSIDs and names are passed on as they are, and never kept or logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/abi.h"
#include "interfaces/result.h"
#include "interfaces/storage/portable_ssd.h"

namespace ostrivan {

struct IDIM;
struct IKivDevIndex;
struct IKivDevIndexList;
struct IKivManager;

namespace pssd {

// What an operation answers in place of kSuccess: the step that failed. The user interface knows these numbers.
enum Error : int {
    kInvalidDiskIndex = 2,
    kInvalidDevIndex = 3,
    kNoCommandObject = 4,
    kInitFailed = 5,
    kStatusFailed = 6,
    kWrongPassword = 7,
    kUnmountFailed = 8,
    kUnlockFailed = 9,
    kRelinkFailed = 10,
    kInvalidMode = 11,
    kDeletePasswordFailed = 12,
    kSetPasswordFailed = 13,
    kChangePasswordFailed = 14,
    kSetNameFailed = 15,
    kInitTcgFailed = 16,
    kRevertFailed = 17,
    kEnrollFailed = 18,
    kEnrollStateFailed = 19,
    kEnrollCancelFailed = 20,
    kRemoveFingerprintFailed = 21,
    kNameFingerprintFailed = 22,
    kInvalidImageFile = 24,
    kFirmwareDownloadFailed = 25,
    kFirmwareCommitFailed = 26,
    kReadBridgeConfigFailed = 27,
    kWriteBridgeConfigFailed = 28,
    kWriteBridgeFirmwareFailed = 29,
    kShadowBeginFailed = 30,
    kShadowWriteFailed = 31,
    kShadowEndFailed = 32,
    kShadowVerifyFailed = 33,
    kShadowFinishFailed = 34,
    kWrongPsid = 35,
    kGetRbufFailed = 36,
};

// What `FP_EnrollState` reports.
enum EnrollProgress : uint8_t {
    kEnrollNoNews = 0,
    kEnrollInProgress = 1,
    kEnrollTouchTaken = 2,
    kEnrollComplete = 3,
    kEnrollAborted = 4,
};

// In place of a slot, for `FP_Remove`.
inline constexpr uint8_t kAllFingerprints = 127;

}  // namespace pssd

struct FingerprintEntry {
    uint8_t Enabled = 0;  // not 0: a finger is enrolled
    std::string Name;
};

struct PSSDState {
    uint8_t Mode = 0;  // portable::Mode
    uint8_t IsImageValid = 0;
    int32_t ImageVersion = 0;
    std::string MasterUserName;
    std::vector<FingerprintEntry> Fingerprints;  // in slot order
};

struct IPSSD {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Init() = 0;
    virtual void Release() = 0;
    virtual void SetCommonObjs(IKivManager* kivManager, IKivDevIndexList* devIndexList) = 0;
    virtual void SetDIM(IDIM* dim) = 0;

    // In any mode. Appends to `Fingerprints`, and only for a drive with a sensor; a slot that cannot be read ends
    // that list without failing the call.
    virtual int GetState(IKivDevIndex* dev, PSSDState* state, bool* anyFingerprint) = 0;
    virtual int GetState(uint8_t diskIndex, PSSDState* state, bool* anyFingerprint) = 0;
    virtual int SetPassword(IKivDevIndex* dev, const std::string& password) = 0;
    virtual int SetPassword(uint8_t diskIndex, const std::string& password) = 0;
    // Takes the disk offline, unlocks it and has it presented to Windows afresh.
    virtual int Unlock(IKivDevIndex* dev, const std::string& password) = 0;
    virtual int Unlock(uint8_t diskIndex, const std::string& password) = 0;
    virtual int RemovePassword(uint8_t diskIndex, const std::string& password) = 0;

    // A manager follows one enrolment at a time: start it, then poll. A poll takes up to a second and reports each
    // status of the sensor once.
    virtual int FP_EnrollStart(IKivDevIndex* dev, uint8_t slot) = 0;
    virtual int FP_EnrollStart(uint8_t diskIndex, uint8_t slot) = 0;
    virtual int FP_EnrollState(IKivDevIndex* dev, uint8_t* progress) = 0;
    virtual int FP_EnrollState(uint8_t diskIndex, uint8_t* progress) = 0;
    virtual int FP_EnrollCancel(IKivDevIndex* dev) = 0;
    virtual int FP_EnrollCancel(uint8_t diskIndex) = 0;
    virtual int FP_Remove(IKivDevIndex* dev, uint8_t slot) = 0;
    virtual int FP_Remove(uint8_t diskIndex, uint8_t slot) = 0;
    virtual int FP_SetName(IKivDevIndex* dev, uint8_t slot, const std::string& name) = 0;
    virtual int FP_SetName(uint8_t diskIndex, uint8_t slot, const std::string& name) = 0;

    virtual int ChangePassword(uint8_t diskIndex, const std::string& currentPassword,
                               const std::string& newPassword) = 0;
    virtual int SetMasterName(IKivDevIndex* dev, const std::string& name, const std::string& password) = 0;
    virtual int SetMasterName(IKivDevIndex* dev, const std::string& name) = 0;
    virtual int SetMasterName(uint8_t diskIndex, const std::string& name, const std::string& password) = 0;
    virtual int SetMasterName(uint8_t diskIndex, const std::string& name) = 0;

    // The shadow area, the SSD's firmware and the bridge's firmware; only while no password is set.
    virtual int Update_SArea(uint8_t diskIndex, const std::wstring& imagePath) = 0;
    virtual int Update_FW(uint8_t diskIndex, const uint8_t* image, uint32_t length) = 0;
    virtual int Update_BB(uint8_t diskIndex, const uint8_t* image, uint32_t length) = 0;

    virtual int InitTCG(uint8_t diskIndex) = 0;
    // Erases a locked drive, its shadow area included.
    virtual int Revert(uint8_t diskIndex, const std::string& psid) = 0;
    virtual int CheckPSID(uint8_t diskIndex, const std::string& psid) = 0;
    virtual int ValidatePassword(uint8_t diskIndex, const std::string& password) = 0;
    virtual int Relink(uint8_t diskIndex) = 0;
    virtual int GetRbuf(uint8_t diskIndex, uint32_t* value) = 0;

protected:
    ~IPSSD() = default;
};

inline constexpr wchar_t kPortableManagerLibrary[] = L"Fennick.dll";
inline constexpr char kCreatePortableManagerExport[] = "CreateNew_PSSD";
inline constexpr int kPortableManagerNotCreated = 4;

// The library's one export: kSuccess, or kPortableManagerNotCreated with `*out` untouched.
extern "C" int CreateNew_PSSD(IPSSD** out);

}  // namespace ostrivan
