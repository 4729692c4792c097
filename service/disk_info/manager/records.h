// The records behind the disk-information interfaces: plain values that the fills write and the getters read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/disk_info/disk_records.h"
#include "interfaces/outside/system_info.h"

namespace ostrivan {

// What the volume and partition scans found on one physical drive.
struct DiskInfoVolume {
    std::vector<VolumeRecord> volumes;
    std::vector<DiskPartitionRecord> partitions;
    bool holdsSystemVolume = false;
    bool removable = false;
    bool dynamic = false;
};

template <typename Interface>
struct DiskRecord : Implements<Interface> {
    explicit DiskRecord(int disk) : diskIndex(disk) {}

    void Release() final { delete this; }
    bool IsDiskIndex(int disk) const final { return disk == diskIndex; }

    int32_t diskIndex;
};

struct DiskInfoCommon final : DiskRecord<IDIComm> {
    using DiskRecord::DiskRecord;

    const char* GetSerialNumber() const override { return serialNumber.c_str(); }
    const char* GetFirmwareVersion() const override { return firmwareVersion.c_str(); }
    const char* GetModelName() const override { return modelName.c_str(); }
    const char* GetBufferIdText() const override { return bufferIdText.c_str(); }
    const char* GetVendorText() const override { return vendorText.c_str(); }
    const char* GetManufacturer() const override { return manufacturer.c_str(); }
    bool IsSolidState() const override { return solidState; }
    uint64_t GetCapacity() const override { return totalSectors * sectorSize; }
    uint64_t GetTotalSectors() const override { return totalSectors; }
    uint64_t GetSectorSize() const override { return sectorSize; }
    const char* GetBridgeVersion() const override { return bridgeVersion.c_str(); }
    int32_t GetPortableImageVersion() const override { return portableImageVersion; }
    bool GetSystemInfoFlag() const override { return systemInfoFlag; }
    bool HasRemovableVolume() const override { return layout.removable; }
    bool IsSystemDisk() const override { return layout.holdsSystemVolume; }
    bool IsDynamicDisk() const override { return layout.dynamic; }
    bool IsMarked() const override { return marked; }
    bool IsMakerOemModel() const override { return makerOemModel; }
    bool IsPortable() const override { return portable; }
    bool IsMakerCandidate() const override { return makerCandidate; }
    bool IsMakerNVMeCandidate() const override { return makerNvmeCandidate; }
    bool IsMakerNVMeDriverSupported() const override { return makerNvmeDriverSupported; }
    int32_t GetPhysicalDriveNumber() const override { return physicalDriveNumber; }
    int32_t GetVolumeCount() const override { return static_cast<int32_t>(layout.volumes.size()); }
    const wchar_t* GetVolumeName(unsigned index) const override;
    const std::vector<VolumeRecord>* GetVolumes() const override { return &layout.volumes; }
    int32_t GetPartitionCount() const override { return static_cast<int32_t>(layout.partitions.size()); }
    const std::vector<DiskPartitionRecord>* GetPartitions() const override { return &layout.partitions; }
    uint64_t GetUsedSpace() const override { return usedSpace; }
    bool IsHmbOnOlderSystem() const override { return hmbOnOlderSystem; }
    bool IsHmbTurnedOff() const override { return hmbTurnedOff; }
    bool IsHmbEnabled() const override { return hmbEnabled; }
    bool IsTcgLocked() const override { return tcgLocked; }
    void SetNote(int flag, const wchar_t* text) override;
    uint8_t GetNoteFlag() const override { return noteFlag; }
    const wchar_t* GetNoteText() const override { return noteText.c_str(); }

    // Takes over what the manager's setters wrote, which no drive can tell us again.
    void KeepCallerValues(const DiskInfoCommon& previous);

    std::string serialNumber;
    std::string firmwareVersion;
    std::string modelName;
    std::string bufferIdText;
    std::string vendorText;
    std::string manufacturer;
    std::string bridgeVersion;
    int32_t portableImageVersion = 0;
    bool solidState = false;
    uint64_t totalSectors = 0;
    uint64_t sectorSize = 0;
    bool systemInfoFlag = false;
    int32_t physicalDriveNumber = 0;
    bool marked = false;
    bool makerOemModel = false;
    bool portable = false;
    bool makerCandidate = false;
    bool makerNvmeCandidate = false;
    bool makerNvmeDriverSupported = false;
    bool hmbOnOlderSystem = false;
    bool hmbTurnedOff = false;
    bool hmbEnabled = false;
    bool tcgLocked = false;
    uint64_t usedSpace = 0;
    DiskInfoVolume layout;
    uint8_t noteFlag = 0;
    std::wstring noteText;
};

struct DiskInfoSATA final : DiskRecord<IDISata> {
    using DiskRecord::DiskRecord;

    int32_t GetControllerMode() const override { return controllerMode; }
    const char* GetAtaStandard() const override { return ataStandard.c_str(); }
    int32_t GetCurrentLinkSpeed() const override { return currentLinkSpeed; }
    int32_t GetMaxLinkSpeed() const override { return maxLinkSpeed; }
    int32_t GetPortMaxLinkSpeed() const override { return portMaxLinkSpeed; }
    uint8_t GetMultiSector() const override { return multiSector; }
    uint64_t GetWorldWideName() const override { return worldWideName; }
    bool IsTrimSupported() const override { return trimSupported; }
    bool IsSecurityLocked() const override { return securityLocked; }

    uint64_t worldWideName = 0;
    uint8_t multiSector = 0;
    int32_t currentLinkSpeed = 0;
    int32_t maxLinkSpeed = 0;
    int32_t portMaxLinkSpeed = 0;
    int32_t controllerMode = 0;
    std::string ataStandard;
    bool securityLocked = false;
    bool trimSupported = false;
};

struct DiskInfoNVMe final : DiskRecord<IDINVMe> {
    using DiskRecord::DiskRecord;

    double GetMaxBandwidth() const override { return link.maxBandwidth; }
    double GetCurBandwidth() const override { return link.currentBandwidth; }
    double GetCurLinkSpeed() const override { return link.currentSpeed; }
    double GetMaxLinkSpeed() const override { return link.maxSpeed; }
    double GetCurLinkWidth() const override { return link.currentWidth; }
    double GetMaxLinkWidth() const override { return link.maxWidth; }
    int32_t GetCurLinkGen() const override { return link.currentGeneration; }
    int32_t GetMaxLinkGen() const override { return link.maxGeneration; }
    const char* GetControllerDescription() const override;
    const char* GetSecondText() const override;
    const char* GetThirdText() const override;

    NvmeLinkInfo link;
};

struct DiskInfoUSB final : DiskRecord<IDIUsb> {
    using DiskRecord::DiskRecord;

    uint16_t GetUsbProtocol() const override { return protocol; }
    uint16_t GetUsbSpeed() const override { return speed; }

    uint16_t protocol = kUsbValueUnknown;
    uint16_t speed = kUsbValueUnknown;
};

struct SmartInfoCommon final : DiskRecord<ISICommon> {
    using DiskRecord::DiskRecord;

    int32_t GetPowerCycleCount() const override { return powerCycleCount; }
    uint64_t GetBytesWritten() const override { return bytesWritten; }
    int32_t GetAlertLevel() const override { return alertLevel; }
    int32_t GetHealthState() const override { return healthState; }
    int16_t GetTemperature() const override { return temperature; }
    uint8_t GetRowCount() const override { return rowCount; }
    uint8_t GetColumnCount() const override { return columnCount; }
    const char* GetColumnTitle(uint8_t column) const override;
    const char* GetCell(uint8_t row, uint8_t column) const override;
    const char* GetSmartText() const override { return smartText.c_str(); }
    bool IsDataValid() const override { return dataValid; }

    int32_t powerCycleCount = 0;
    uint64_t bytesWritten = 0;
    int16_t temperature = 0;
    int32_t healthState = kHealthStateUnknown;
    int32_t alertLevel = kAlertLevelUnknown;
    std::string smartText;
    bool dataValid = false;
    uint8_t rowCount = 0;
    uint8_t columnCount = 0;
    std::vector<std::string> columnTitles;
    std::vector<std::string> cells;  // row after row
};

}  // namespace ostrivan
