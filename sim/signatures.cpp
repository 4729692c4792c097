/*
 * Signed appends the trailer and ReadSignature takes it apart again; VerifyTrust and ReadSigner
 * answer from that unless a fixed answer is set. Both read the file anew on each call.
 */
#include "sim/signatures.h"

#include "common/files.h"
#include "common/sha256.h"
#include "common/text.h"
#include "sim/computer.h"

namespace ostrivan::sim {
namespace {

// The trailer: this mark, the signer, and in hexadecimal the digest of the whole file up to there.
constexpr std::string_view kMark = "\nsimulated signature of ";
// Two digits for each byte: 64 for the 32 bytes of SHA-256.
constexpr size_t kDigestDigits = 2 * sizeof(Sha256Digest);

struct Signature {
    std::wstring signer;
    bool intact;
};

std::optional<Signature> ReadSignature(const std::wstring& path) {
    std::string file = ReadTextFile(path).value_or("");
    // The last mark counts, so a file signed twice shows its outer signature.
    const size_t mark = file.rfind(kMark);
    if (mark == file.npos || file.size() < mark + kMark.size() + kDigestDigits) return std::nullopt;

    const std::string digest = file.substr(file.size() - kDigestDigits);
    // What remains is what Signed hashed, with the mark and the signer, so a changed name breaks
    // the signature too.
    file.resize(file.size() - kDigestDigits);
    return Signature{Utf8ToWide(file.substr(mark + kMark.size())), ToHex(Sha256::Of(ByteView::Of(file))) == digest};
}

platform::TrustVerdict Refused(LONG reason) {
    return {.result = reason, .lastError = static_cast<DWORD>(reason)};
}

}  // namespace

Bytes Signed(ByteView file, const std::wstring& signer) {
    Bytes bytes = file.ToBytes();
    Append(bytes, ByteView::Of(std::string(kMark) + WideToUtf8(signer)));
    Append(bytes, ByteView::Of(ToHex(Sha256::Of(bytes))));
    return bytes;
}

platform::TrustVerdict Signatures::VerifyTrust(const std::wstring& path) {
    // Before the file is read, so a change made by the callback shows in the verdict.
    if (whileChecking) whileChecking(path);
    if (verdict) return *verdict;
    const auto signature = ReadSignature(path);
    if (!signature) return Refused(TRUST_E_NOSIGNATURE);
    if (!signature->intact) return Refused(TRUST_E_BAD_DIGEST);
    return {};
}

platform::Signer Signatures::ReadSigner(const std::wstring& path) {
    if (signer) return *signer;
    // A broken signature still gives its signer; only VerifyTrust looks at `intact`.
    if (const auto signature = ReadSignature(path)) return {.name = signature->signer};
    return {.failure = platform::Signer::Failure::kQueryObject, .error = static_cast<DWORD>(CRYPT_E_NO_MATCH)};
}

extern "C" platform::ISignatures* GetPlatformSignatures() {
    return &Computer::Current().Component<Signatures>();
}

}  // namespace ostrivan::sim
