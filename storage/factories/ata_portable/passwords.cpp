// The password and the master user name of the portable drive. A text that would run into the next field of its
// request page is refused, never cut: a cut password could not be typed again.
#include "common/sha256.h"
#include "storage/factories/ata_portable/portable_with_sat.h"

namespace ostrivan {

// A request page that presents the current password.
struct ProvenRequest {
    struct Layout {
        uint8_t action;           // byte 0; 0 for a page that has only one use
        size_t credentialOffset;  // of the password as text, or of its proof
    };

    ata::LogAddress page;
    Layout plain;
    Layout hashed;
    size_t textOffset = 0;  // of the new password or the name
};

namespace {

constexpr size_t kMaxPasswordSize = 32;
constexpr size_t kMaxNameSize = 320;

// The master-information page sets what has no value yet, and so needs no proof.
enum MasterAction : uint8_t { kSetFirstName = 1, kSetPassword = 2 };
constexpr size_t kNameOffset = 16;
constexpr size_t kFirstPasswordOffset = 272;
constexpr size_t kSerialNumberOffset = 464;

// The hashing-numbers page.
constexpr size_t kNonceOffset = 0;
constexpr size_t kNonceSize = 32;
constexpr size_t kSaltOffset = 48;
constexpr size_t kSaltSize = 16;

constexpr ProvenRequest kValidate{ata::kLogValidatePassword, {0, 0}, {0, 32}};
constexpr ProvenRequest kUnlock{ata::kLogUnlock, {0, 0}, {0, 32}};
constexpr ProvenRequest kDelete{ata::kLogChangeMasterInfo, {2, 16}, {6, 16}};
constexpr ProvenRequest kChange{ata::kLogChangeMasterInfo, {1, 16}, {5, 16}, 48};
constexpr ProvenRequest kRename{ata::kLogChangeMasterInfo, {4, 336}, {9, 336}, kNameOffset};

Secret<Bytes> RequestPage(uint8_t action, size_t textOffset, const std::string& text) {
    Secret<Bytes> page(ata::kSectorSize);
    ByteWriter(page).U8(0, action).Copy(textOffset, ByteView::Of(text));
    return page;
}

}  // namespace

int Kiv_PortableWithSAT::ValidatePassword(const std::string& password) {
    if (password.size() > kMaxPasswordSize) return kFailure;
    // In the plain protocol only a locked bridge is asked.
    if (!hashedProtocol_ && GetMode() != portable::kModeLocked) return kSuccess;
    return SendProven(LOG_SITE, kValidate, password);
}

int Kiv_PortableWithSAT::Unlock(const std::string& password) {
    return SendProven(LOG_SITE, kUnlock, password);
}

int Kiv_PortableWithSAT::SetPassword(const std::string& password) {
    if (password.size() > kMaxPasswordSize) return kFailure;
    return Exchange(LOG_SITE, Abort::IsRefusal, [&] {
        return WritePage(ata::kLogMasterInfo, RequestPage(kSetPassword, kFirstPasswordOffset, password));
    });
}

int Kiv_PortableWithSAT::DeletePassword(const std::string& password) {
    return SendProven(LOG_SITE, kDelete, password);
}

int Kiv_PortableWithSAT::ChangePassword(const std::string& currentPassword, const std::string& newPassword) {
    if (newPassword.size() > kMaxPasswordSize) return kFailure;
    return SendProven(LOG_SITE, kChange, currentPassword, newPassword);
}

int Kiv_PortableWithSAT::SetMasterUserName(const std::string& name, const std::string& password) {
    if (name.size() > kMaxNameSize || password.size() > kMaxPasswordSize) return kFailure;
    if (GetMode() != portable::kModeNothingSet) return SendProven(LOG_SITE, kRename, password, name);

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

int Kiv_PortableWithSAT::SetMasterUserNameWithoutPassword(const std::string& name) {
    if (name.size() > kMaxNameSize) return kFailure;
    return Exchange(LOG_SITE, Abort::IsRefusal, [&] {
        if (GetMode() != portable::kModeNothingSet) {
            const auto& layout = hashedProtocol_ ? kRename.hashed : kRename.plain;
            return WritePage(kRename.page, RequestPage(layout.action, kRename.textOffset, name));
        }
        Secret<Bytes> page = RequestPage(kSetFirstName, kNameOffset, name);
        if (!hashedProtocol_) ByteWriter(page).Copy(kSerialNumberOffset, ByteView::Of(identity_.serialNumber));
        return WritePage(ata::kLogMasterInfo, page);
    });
}

int Kiv_PortableWithSAT::SendProven(const LogSite& site, const ProvenRequest& request, const std::string& password,
                                    const std::string& text) {
    if (password.size() > kMaxPasswordSize) return kFailure;
    return Exchange(site, Abort::IsRefusal, [&] {
        Secret<Bytes> proof;
        if (hashedProtocol_ && !GetHashedPassword(password, proof)) {
            LOG_AT(site, kLogError, L"Failed to get hash");
            return kFailure;
        }
        const auto& layout = hashedProtocol_ ? request.hashed : request.plain;
        Secret<Bytes> page = RequestPage(layout.action, request.textOffset, text);
        ByteWriter(page).Copy(layout.credentialOffset, hashedProtocol_ ? ByteView(proof) : ByteView::Of(password));
        return WritePage(request.page, page);
    });
}

// SHA-256(SHA-256(password padded with zeros, salt), nonce).
bool Kiv_PortableWithSAT::GetHashedPassword(const std::string& password, Bytes& proof) {
    const auto prove = [&] {
        const Bytes page = ReadPage(ata::kLogHashingNumbers);
        const ByteView numbers(page);

        Secret<Bytes> padded(kMaxPasswordSize);
        ByteWriter(padded).Copy(0, ByteView::Of(password));
        const Secret<Sha256Digest> salted = Sha256().Add(padded).Add(numbers.Sub(kSaltOffset, kSaltSize)).Finish();
        const Secret<Sha256Digest> digest = Sha256()
                                                .Add(ByteView::Of(salted.data(), salted.size()))
                                                .Add(numbers.Sub(kNonceOffset, kNonceSize))
                                                .Finish();
        proof.assign(digest.begin(), digest.end());
        return kSuccess;
    };
    return Exchange(LOG_SITE, Abort::IsError, prove) == kSuccess;
}

}  // namespace ostrivan
