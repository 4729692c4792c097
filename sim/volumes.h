// What Windows says about the simulated computer's volumes (sim/volume.h), and the ways in which asking can fail.
#pragma once

#include <map>
#include <mutex>
#include <optional>

#include "platform/volume_encryption.h"
#include "platform/volumes.h"
#include "sim/volume.h"

namespace ostrivan::sim {

class Volumes final : public platform::IVolumes, public platform::IVolumeEncryption {
public:
    // Set these before the product looks.
    std::wstring systemDirectory = L"C:\\windows\\system32";
    DWORD enumerationError = ERROR_SUCCESS;
    size_t enumeratedBeforeError = 0;
    DWORD dosDeviceError = ERROR_SUCCESS;
    std::optional<platform::WmiFailure> encryptionQueryFailure;

    void Register(Volume& volume);
    // In the order of adding.
    std::vector<Volume*> Present() const;
    // The volume of a path that begins with its drive letter or its GUID path, or null.
    Volume* Holding(const std::wstring& path) const;

    std::wstring DriveLetters() override;
    platform::VolumeNames Enumerate() override;
    std::optional<std::wstring> DosDeviceTarget(const std::wstring& name) override;
    std::optional<std::vector<std::wstring>> MountPaths(const std::wstring& volumeGuidPath) override;
    std::wstring SystemDirectory() override { return systemDirectory; }
    UINT DriveType(const std::wstring& root) override;
    std::optional<platform::VolumeInformation> Information(const std::wstring& root) override;
    std::optional<platform::VolumeInformation> InformationByHandle(const platform::Device& volume) override;
    std::optional<platform::VolumeSpace> Space(const std::wstring& root) override;
    std::optional<platform::VolumeClusters> Clusters(const std::wstring& root) override;
    std::optional<DWORD> Attributes(const std::wstring& path) override;
    std::optional<uint64_t> CompressedSize(const std::wstring& path) override;
    bool SetFileLength(HANDLE file, uint64_t length) override;

    platform::ProtectionAnswer QueryProtection(wchar_t driveLetter) override;

private:
    mutable std::mutex mutex_;
    std::vector<Volume*> volumes_;
    std::map<std::wstring, Volume*> byGuid_;  // "VOLUME{...}\" in upper case
};

Volumes& VolumesOf(Computer& computer);

}  // namespace ostrivan::sim
