#include "platform/signatures.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <memory>

#include "common/owned.h"

namespace ostrivan::platform {
namespace {

struct Free {
    void operator()(CMSG_SIGNER_INFO* info) const { LocalFree(info); }
    void operator()(wchar_t* text) const { LocalFree(text); }
    void operator()(const CERT_CONTEXT* certificate) const { CertFreeCertificateContext(certificate); }
};

template <class Record>
using Held = std::unique_ptr<Record, Free>;

template <class Record>
Held<Record> Allocate(size_t bytes) {
    return Held<Record>(static_cast<Record*>(LocalAlloc(LMEM_ZEROINIT, bytes)));
}

Signer Failed(Signer::Failure failure) {
    return {.failure = failure, .error = GetLastError()};
}

Signer NameOf(const CERT_CONTEXT* certificate) {
    const DWORD length = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (length == 0) return Failed(Signer::Failure::kName);
    const auto name = Allocate<wchar_t>(length * sizeof(wchar_t));
    if (!name) return Failed(Signer::Failure::kOutOfMemory);
    if (!CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.get(), length)) {
        return Failed(Signer::Failure::kName);
    }
    return {.name = name.get()};
}

Signer FirstSignerOf(HCRYPTMSG message, HCERTSTORE store) {
    DWORD size = 0;
    if (!CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size)) {
        return Failed(Signer::Failure::kSignerInfo);
    }
    const auto info = Allocate<CMSG_SIGNER_INFO>(size);
    if (!info) return Failed(Signer::Failure::kOutOfMemory);
    if (!CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, info.get(), &size)) {
        return Failed(Signer::Failure::kSignerInfo);
    }

    const CERT_INFO wanted{.SerialNumber = info->SerialNumber, .Issuer = info->Issuer};
    const Held<const CERT_CONTEXT> certificate(CertFindCertificateInStore(
        store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CERT_FIND_SUBJECT_CERT, &wanted, nullptr));
    if (!certificate) return Failed(Signer::Failure::kFindCertificate);
    return NameOf(certificate.get());
}

class WindowsSignatures final : public ISignatures {
public:
    TrustVerdict VerifyTrust(const std::wstring& path) override {
        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        WINTRUST_FILE_INFO file{.cbStruct = sizeof file, .pcwszFilePath = path.c_str()};
        WINTRUST_DATA data{.cbStruct = sizeof data,
                           .dwUIChoice = WTD_UI_NONE,
                           .fdwRevocationChecks = WTD_REVOKE_NONE,
                           .dwUnionChoice = WTD_CHOICE_FILE,
                           .pFile = &file,
                           .dwStateAction = WTD_STATEACTION_VERIFY};
        TrustVerdict verdict;
        verdict.result = WinVerifyTrust(nullptr, &action, &data);
        verdict.lastError = GetLastError();
        data.dwStateAction = WTD_STATEACTION_CLOSE;
        verdict.closeResult = WinVerifyTrust(nullptr, &action, &data);
        return verdict;
    }

    Signer ReadSigner(const std::wstring& path) override {
        HCERTSTORE store = nullptr;
        HCRYPTMSG message = nullptr;
        if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                              CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr, &store, &message, nullptr)) {
            return Failed(Signer::Failure::kQueryObject);
        }
        const ScopeExit close([&] {
            CertCloseStore(store, 0);
            CryptMsgClose(message);
        });
        return FirstSignerOf(message, store);
    }
};

constinit WindowsSignatures windowsSignatures;

}  // namespace

ISignatures* GetPlatformSignatures() {
    return &windowsSignatures;
}

}  // namespace ostrivan::platform
