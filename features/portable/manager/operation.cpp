#include "features/portable/manager/operation.h"

#include <algorithm>

namespace ostrivan::pssd {
namespace {

struct ErrorText {
    Error error;
    const wchar_t* text;
};

// A wrong password is not logged, and the wording for kInitFailed depends on the operation.
constexpr ErrorText kErrorTexts[] = {
    {kInvalidDiskIndex, L"Invalid disk index"},
    {kInvalidDevIndex, L"Invalid devIndex"},
    {kNoCommandObject, L"Failed to get Kiv object"},
    {kStatusFailed, L"Failed to get status"},
    {kUnmountFailed, L"Failed to unmount"},
    {kUnlockFailed, L"Failed to unlock"},
    {kRelinkFailed, L"Failed to relink"},
    {kInvalidMode, L"Invalid mode, mode: "},
    {kDeletePasswordFailed, L"Failed to delete password"},
    {kSetPasswordFailed, L"Failed to set password"},
    {kChangePasswordFailed, L"Failed to change password"},
    {kSetNameFailed, L"Failed to set name"},
    {kInitTcgFailed, L"Failed to initialize the TCG"},
    {kRevertFailed, L"Failed to revert"},
    {kEnrollFailed, L"Failed to enroll the fingerprint"},
    {kEnrollStateFailed, L"Failed to get enroll state"},
    {kEnrollCancelFailed, L"Failed to cancel the enroll"},
    {kRemoveFingerprintFailed, L"Failed to remove the fingerprint"},
    {kNameFingerprintFailed, L"Failed to set name of fingerprint"},
    {kInvalidImageFile, L"Invalid path"},
    {kFirmwareDownloadFailed, L"Failed to download image, offset: "},
    {kFirmwareCommitFailed, L"Failed to commit"},
    {kReadBridgeConfigFailed, L"Failed to read config file"},
    {kWriteBridgeConfigFailed, L"Failed to write config file"},
    {kWriteBridgeFirmwareFailed, L"Failed to write bridge image"},
    {kShadowBeginFailed, L"Failed to begin the write SArea"},
    {kShadowWriteFailed, L"Failed to write image, offset: "},
    {kShadowEndFailed, L"Failed to end"},
    {kShadowVerifyFailed, L"Failed to verify the image"},
    {kShadowFinishFailed, L"Failed to finish the updating image"},
    {kWrongPsid, L"Invalid PSID"},
    {kGetRbufFailed, L"Failed to get data"},
};

const wchar_t* TextOf(Error error) {
    const auto* row = std::ranges::find(kErrorTexts, error, &ErrorText::error);
    return row == std::end(kErrorTexts) ? nullptr : row->text;
}

}  // namespace

int Fail(const LogSite& site, Error error) {
    if (const wchar_t* text = TextOf(error)) LOG_AT(site, kLogError, text);
    return error;
}

int Operation::Fail(Error error, uint64_t number) const {
    if (const wchar_t* text = TextOf(error)) LOG_AT(site, kLogError, text << number);
    return error;
}

}  // namespace ostrivan::pssd
