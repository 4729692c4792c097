// Passwords and the owner's name. A password travels only encrypted, with the drive's public key and its nonce.
#include "common/guard.h"
#include "common/secret.h"
#include "storage/factories/nvme_portable/portable_tb.h"

namespace ostrivan {

using namespace portable;

struct Kiv_PortableWithTB::PasswordRequest {
    BridgeCommand command;
    uint8_t action;  // byte 0 of the payload
    size_t encryptedOffset;
};

namespace {

constexpr uint8_t kNoAction = 0;
enum SetUpAction : uint8_t { kFirstName = 1, kFirstPassword = 2 };
enum ChangeAction : uint8_t { kChangePassword = 5, kDeletePassword = 6, kChangeName = 9 };

// Where the name and the encrypted block stand in a payload.
constexpr size_t kNameOffset = 16;
constexpr size_t kSettingOffset = 16;
constexpr size_t kProofOffset = 32;
constexpr size_t kProofAfterNameOffset = 160;

// The challenge.
constexpr size_t kNonceSize = 32;
constexpr size_t kModulusOffset = 64;
constexpr uint8_t kPublicExponent[] = {0x00, 0x01, 0x00, 0x01};

}  // namespace

int Kiv_PortableWithTB::ValidatePassword(const std::string& password) {
    return SendWithPassword(LOG_SITE, {kValidatePassword, kNoAction, kProofOffset}, password);
}

int Kiv_PortableWithTB::Unlock(const std::string& password) {
    return SendWithPassword(LOG_SITE, {kUnlockDrive, kNoAction, kProofOffset}, password);
}

int Kiv_PortableWithTB::SetPassword(const std::string& password) {
    return SendWithPassword(LOG_SITE, {kSetUp, kFirstPassword, kSettingOffset}, password);
}

int Kiv_PortableWithTB::DeletePassword(const std::string& password) {
    return SendWithPassword(LOG_SITE, {kChangeSettings, kDeletePassword, kSettingOffset}, password);
}

int Kiv_PortableWithTB::ChangePassword(const std::string& currentPassword, const std::string& newPassword) {
    if (!IsUsableCredential(LOG_SITE, newPassword)) return kFailure;
    return SendWithPassword(LOG_SITE, {kChangeSettings, kChangePassword, kSettingOffset}, currentPassword, newPassword);
}

int Kiv_PortableWithTB::SetMasterUserName(const std::string& name, const std::string& password) {
    if (GetMode() != kModeNothingSet) {
        if (!NameFits(LOG_SITE, name, kProofAfterNameOffset - kNameOffset)) return kFailure;
        return SendWithPassword(LOG_SITE, {kChangeSettings, kChangeName, kProofAfterNameOffset}, password, {}, name);
    }

    // The first of the two commands must not go out when the second cannot follow.
    if (!IsUsableCredential(LOG_SITE, password)) return kFailure;
    if (SetMasterUserNameWithoutPassword(name) != kSuccess) {
        LOG_ERROR(L"Failed to set name");
        return kFailure;
    }
    if (SetPassword(password) != kSuccess) {
        LOG_ERROR(L"Failed to set d");
        return kFailure;
    }
    return kSuccess;
}

int Kiv_PortableWithTB::SetMasterUserNameWithoutPassword(const std::string& name) {
    if (!NameFits(LOG_SITE, name, kBlockSize - kNameOffset)) return kFailure;
    const bool isFirst = GetMode() == kModeNothingSet;
    Block payload{isFirst ? uint8_t{kFirstName} : uint8_t{kChangeName}};
    ByteWriter(payload).Copy(kNameOffset, ByteView::Of(name));
    return Send(LOG_SITE, isFirst ? kSetUp : kChangeSettings, payload);
}

int Kiv_PortableWithTB::SendWithPassword(const LogSite& site, const PasswordRequest& request,
                                         const std::string& password, const std::string& newPassword,
                                         const std::string& name) {
    if (!IsUsableCredential(site, password)) return kFailure;
    return Guard(site, kFailure, [&] {
        RsaBlock encrypted{};
        if (!EncryptPassword(encrypted, ByteView::Of(password), ByteView::Of(newPassword))) {
            LOG_AT(site, kLogError, L"Internal error");
            return kFailure;
        }
        Block payload{request.action};
        ByteWriter(payload).Copy(kNameOffset, ByteView::Of(name)).Copy(request.encryptedOffset, encrypted);
        return Send(site, request.command, payload);
    });
}

// The message is each password in a field of its own, then the nonce.
bool Kiv_PortableWithTB::EncryptPassword(RsaBlock& block, ByteView first, ByteView second) {
    Block answer{};
    if (Receive(LOG_SITE, kAuthChallenge, answer, L"Failed AuthChallenge, ret: ") != kSuccess) return false;
    const ByteView challenge = answer;

    const size_t nonceOffset = second.empty() ? kMaxCredentialSize : 2 * kMaxCredentialSize;
    Secret<Bytes> message(nonceOffset + kNonceSize);
    ByteWriter(message).Copy(0, first).Copy(kMaxCredentialSize, second).Copy(nonceOffset, challenge.Sub(0, kNonceSize));
    return RsaOaepEncrypt(challenge.Sub(kModulusOffset, block.size()), kPublicExponent, message, block) == kRsaDone;
}

}  // namespace ostrivan
