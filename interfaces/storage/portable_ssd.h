// The command object of the maker's portable drives: lock state, passwords, the owner's name, fingerprints, the shadow
// area (the read-only image that a locked drive shows), drive and bridge firmware, relink, revert and factory reset.
//
// Three objects implement it: TCG Opal behind a USB bridge and bridge commands over NVMe (both KivN07), and vendor log
// pages over SAT (KivA07). An operation that a drive does not offer gives kFailure.
//
// An object serves one drive, one request and one thread: create it through the storage manager, then `Init`,
// `CheckStatus`, test `GetMode`, the operation, `Release`. Objects for the same drive are not coordinated.
//
// Results are kSuccess or kFailure; the SAT object also gives kCommandDriveError, so test for kSuccess.
// Passwords, PSIDs and names travel as the caller's bytes. Input that is too long for its field is refused before
// anything is sent; the KivN07 objects also refuse an empty credential.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/storage/command_object.h"

namespace ostrivan {
namespace portable {

// The values of `GetMode`. Anything higher allows no operation.
enum Mode : uint8_t {
    kModeUninitialised = 0,  // `InitTCGDevice` has not run
    kModeNothingSet = 1,     // neither a name nor a password yet
    kModeNoPassword = 2,
    kModeUnlocked = 3,
    kModeLocked = 4,
};

// The direction given to `ShadowAreaBegin`.
enum ShadowAccess : uint8_t {
    kShadowReadBack = 0,
    kShadowWrite = 1,
};

// The enrolment status words that end or prolong a fingerprint command. The reader has more, and all reach the caller.
inline constexpr int kFingerprintDone = 64;
inline constexpr int kFingerprintBusy = 65;
inline constexpr int kFingerprintIdle = 66;

inline constexpr int kFingerprintSlots = 4;
inline constexpr size_t kImageVersionSize = 8;  // 'V', the version (4 bytes, big-endian), 2 spare bytes, 'V'
inline constexpr size_t kMaxImageTrailerSize = 456;
inline constexpr size_t kBridgeConfigSize = 128;
inline constexpr size_t kMaxBridgeFirmwareSize = 0xFFFF;
inline constexpr size_t kRandomKeySize = 8;

}  // namespace portable

struct IKiv_PortableSSD : ICommandObject {
    static constexpr const char* kId = "{615C3D72-1B17-4070-8CFA-824616065CD0}";

    virtual int Init(bool fingerprintCapable) = 0;
    // Takes ownership of a factory-fresh TCG drive; succeeds at once on any other.
    virtual int InitTCGDevice() = 0;
    // Reads the drive's state into the snapshot behind the getters at the end.
    virtual int CheckStatus() = 0;

    virtual int ValidatePassword(const std::string& password) = 0;
    // Windows sees the unlocked drive only after `Relink`.
    virtual int Unlock(const std::string& password) = 0;
    virtual int SetPassword(const std::string& password) = 0;
    virtual int DeletePassword(const std::string& password) = 0;
    virtual int ChangePassword(const std::string& currentPassword, const std::string& newPassword) = 0;
    // In kModeNothingSet this also sets the password.
    virtual int SetMasterUserName(const std::string& name, const std::string& password) = 0;
    virtual int SetMasterUserNameWithoutPassword(const std::string& name) = 0;

    // `index` is a slot below kFingerprintSlots.
    virtual int BeginToEnrollFingerprint(int index) = 0;
    // From the snapshot: non-zero when the slot is in use.
    virtual int GetFingerprintStatus(int index, uint8_t* status) = 0;
    virtual int GetFingerprintEnrollStatus(int* status) = 0;
    virtual int CancelToEnrollFingerprint() = 0;
    virtual int RemoveFingerprint(int index) = 0;
    // A name marks the slot as in use, an empty one as free.
    virtual int SetFingerprintInfo(int index, const std::string& name) = 0;

    // An update is Begin(size, kShadowWrite), Write for each chunk of `GetMaxTransferSize` in order, End, Verify,
    // Finish.
    virtual int ShadowAreaBegin(uint32_t size, uint8_t access) = 0;
    // May append a 512-byte authentication block to `chunk`.
    virtual int ShadowAreaWrite(uint32_t offset, std::vector<uint8_t>& chunk) = 0;
    virtual int ShadowAreaEnd() = 0;
    virtual int ShadowAreaFinish(const std::vector<uint8_t>& version, const std::vector<uint8_t>& trailer) = 0;
    virtual int ShadowAreaVerify(uint32_t size) = 0;

    virtual int FirmwareImageDownload(const std::vector<uint8_t>& chunk, uint32_t offset) = 0;
    virtual int FirmwareImageCommit() = 0;

    virtual int GetRbuf(uint32_t* value) = 0;
    virtual int GetBridgeASICType(uint16_t* type) = 0;
    // `config` holds kBridgeConfigSize bytes.
    virtual int ReadBridgeConfig(uint8_t* config) = 0;
    virtual int WriteBridgeConfig(const uint8_t* config) = 0;
    virtual int WriteBridgeFirmware(const std::vector<uint8_t>& image) = 0;
    // Has the drive presented to Windows afresh.
    virtual int Relink() = 0;

    // Erases the drive. `InitTCGDevice` makes it usable again.
    virtual int Revert(std::string psid) = 0;
    virtual int CheckPSID(const std::string& psid) = 0;
    // `key` holds kRandomKeySize bytes.
    virtual int GetRandomKey(uint8_t* key) = 0;
    // Both values 0 ask for a plain reset.
    virtual int FactoryReset(uint32_t first, uint32_t second) = 0;

    // The snapshot, all zero before the first `CheckStatus`. Texts are terminated and belong to the object: they last
    // until the next `CheckStatus` or `Release`.
    virtual uint8_t GetMode() = 0;
    virtual const char* GetMasterUserName() = 0;
    // Meaningful only while `IsImageValid`.
    virtual uint32_t GetImageVersion() = 0;
    virtual int GetFingerprintCount() = 0;
    // Null from the NVMe bridge-command object, which has no fingerprints.
    virtual const char* GetFingerprintName(int index) = 0;
    virtual bool IsImageValid() = 0;
    // Strings cannot be shared with the other compiler's libraries: these keep g++'s order, and their caller must be
    // built with this system's compiler and runtime.
    virtual std::string GetModelName() = 0;
    virtual std::string GetFirmwareVersion() = 0;
    virtual std::string GetSerialNumber() = 0;
    // The chunk size for `ShadowAreaWrite`, in bytes.
    virtual int GetMaxTransferSize() = 0;

protected:
    ~IKiv_PortableSSD() = default;
};

}  // namespace ostrivan
