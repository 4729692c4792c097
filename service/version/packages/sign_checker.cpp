/*
 * Decides whether a program file carries a valid signature by the expected publisher.
 * VerifyExecutable first asks Windows whether the signature is trusted, and only then has
 * _VerifyPublisher compare the signer's name with the product's. Both must agree, since a valid
 * signature alone could be anyone's. The Why functions only turn error codes into log text and
 * have no part in the decision. Nothing is kept between calls.
 */
#include "service/version/packages/sign_checker.h"

#include "common/log.h"
#include "common/product_data.h"
#include "common/text.h"
#include "platform/signatures.h"

namespace ostrivan {
namespace {

std::string Hex(DWORD code) {
    return Format("0x%lx", code);
}

std::string WhyUnsigned(DWORD lastError) {
    // The TRUST_E constants are signed HRESULT values, while the last error is an unsigned DWORD,
    // hence the cast.
    switch (static_cast<HRESULT>(lastError)) {
        case TRUST_E_NOSIGNATURE: return "No signature was present in the subject";
        case TRUST_E_SUBJECT_FORM_UNKNOWN:
            return "The form specified for the subject is not one supported or known by the specified trust provider";
        case TRUST_E_PROVIDER_UNKNOWN: return "Unknown trust provider";
        default: return "No signature, error: " + Hex(lastError);
    }
}

std::string WhyUntrusted(const platform::TrustVerdict& verdict) {
    switch (verdict.result) {
        // This one result covers several causes, from a missing signature to an unknown file
        // format. The last error, saved along with the verdict, tells which it was.
        case TRUST_E_NOSIGNATURE: return WhyUnsigned(verdict.lastError);
        case TRUST_E_EXPLICIT_DISTRUST: return "The certificate was explicitly marked as untrusted by the user";
        case TRUST_E_SUBJECT_NOT_TRUSTED: return "The subject is not trusted";
        case CRYPT_E_SECURITY_SETTINGS:
            return "The cryptographic operation failed due to a local security option setting";
        case TRUST_E_BAD_DIGEST: return "The digital signature of the object did not verify";
        default: return "Failed WinVerifyTrust with error: " + Hex(verdict.result);
    }
}

// Expects a signer whose reading failed. The default branch stands for a certificate that was
// found but gave no name.
std::string WhyNameless(const platform::Signer& signer) {
    using enum platform::Signer::Failure;
    switch (signer.failure) {
        case kQueryObject: return "Failed CryptQueryObject with error: " + Hex(signer.error);
        case kSignerInfo: return "Failed CryptMsgGetParam with error: " + Hex(signer.error);
        case kOutOfMemory: return "Failed to allocate memory";
        case kFindCertificate: return "Failed CertFindCertificateInStore with error: " + Hex(signer.error);
        default: return "Failed CertGetNameString";
    }
}

}  // namespace

bool SignChecker::VerifyExecutable(const std::wstring& path) {
    const platform::TrustVerdict verdict = platform::Signatures().VerifyTrust(path);
    if (verdict.result != ERROR_SUCCESS) LOG_ERROR(WhyUntrusted(verdict));
    // A failed close is logged but doesn't change the verdict.
    if (verdict.closeResult != ERROR_SUCCESS) {
        LOG_ERROR(L"Failed State Action Close with error: " << Hex(verdict.closeResult));
    }
    return verdict.result == ERROR_SUCCESS && _VerifyPublisher(path);
}

bool SignChecker::_VerifyPublisher(const std::wstring& path) {
    const platform::Signer signer = platform::Signatures().ReadSigner(path);
    if (signer.failure != platform::Signer::Failure::kNone) {
        LOG_ERROR(WhyNameless(signer));
        return false;
    }
    // The whole name must match, including upper and lower case.
    return lstrcmpW(signer.name.c_str(), product::kCodeSigner) == 0;
}

}  // namespace ostrivan
