// The simulated computer's code signatures. A signature is a trailer with the signer's name and a digest of what comes
// before it, so it travels with its file, through archives and into other processes, and breaks when the file changes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/bytes.h"
#include "common/product_data.h"
#include "platform/signatures.h"

namespace ostrivan::sim {

// A signed program or library still runs.
Bytes Signed(ByteView file, const std::wstring& signer = product::kCodeSigner);

class Signatures final : public platform::ISignatures {
public:
    // When set, the answers for every file. Set them before the product looks.
    std::optional<platform::TrustVerdict> verdict;
    std::optional<platform::Signer> signer;
    // Called with the path of each file that is checked, before its check: for what happens meanwhile.
    std::function<void(const std::wstring& path)> whileChecking;

    platform::TrustVerdict VerifyTrust(const std::wstring& path) override;
    platform::Signer ReadSigner(const std::wstring& path) override;
};

}  // namespace ostrivan::sim
