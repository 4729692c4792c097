// The Authenticode signatures of program files. Whose signature to accept is the caller's decision.
//
// Any thread may call.
#pragma once

#include <windows.h>

#include <string>

namespace ostrivan::platform {

// What WinVerifyTrust said.
struct TrustVerdict {
    LONG result = ERROR_SUCCESS;
    DWORD lastError = ERROR_SUCCESS;   // tells the reasons for TRUST_E_NOSIGNATURE apart
    LONG closeResult = ERROR_SUCCESS;  // of the second call, which frees the state of the first
};

struct Signer {
    enum class Failure { kNone, kQueryObject, kSignerInfo, kOutOfMemory, kFindCertificate, kName };

    std::wstring name;  // the simple display name of the certificate
    Failure failure = Failure::kNone;
    DWORD error = ERROR_SUCCESS;
};

struct ISignatures {
    // Shows nothing to the user and checks no revocation lists.
    virtual TrustVerdict VerifyTrust(const std::wstring& path) = 0;
    // The first signer of the embedded signature, whether or not that verifies.
    virtual Signer ReadSigner(const std::wstring& path) = 0;

protected:
    ~ISignatures() = default;
};

extern "C" ISignatures* GetPlatformSignatures();

inline ISignatures& Signatures() {
    return *GetPlatformSignatures();
}

}  // namespace ostrivan::platform
