// The BitLocker state of a volume, from WMI's Win32_EncryptableVolume. Any thread may call.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ostrivan::platform {

enum class WmiStep { kInitializeCom, kCreateLocator, kConnect, kSetProxyBlanket, kQuery };

struct WmiFailure {
    WmiStep step;
    int32_t result;  // an HRESULT
};

struct ProtectionAnswer {
    std::optional<WmiFailure> failure;
    std::vector<uint32_t> statuses;  // the "ProtectionStatus" of each object found: none for a volume it cannot encrypt
};

struct IVolumeEncryption {
    virtual ProtectionAnswer QueryProtection(wchar_t driveLetter) = 0;

protected:
    ~IVolumeEncryption() = default;
};

extern "C" IVolumeEncryption* GetPlatformVolumeEncryption();

inline IVolumeEncryption& VolumeEncryption() {
    return *GetPlatformVolumeEncryption();
}

}  // namespace ostrivan::platform
