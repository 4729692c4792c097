// What the disk-information manager knows about one disk: a common record, one for its bus, and its SMART reading.
//
// Each is a snapshot that never talks to the drive. A copy from one of the manager's GetNew... operations belongs to
// the caller, who ends it with `Release`; it never changes and any thread may read it. Texts and lists point into the
// record and live as long as it does. Narrow texts are UTF-8 and never null, except where said.
#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/abi.h"
#include "interfaces/disk_info/volume_records.h"

namespace ostrivan {

struct BenchmarkTestProfile {
    int32_t blockSize = 0;
    int32_t queueDepth = 0;
    int32_t threads = 0;
};

// The benchmark options recommended for a drive; all 0 when it has none.
struct BenchmarkProfile {
    BenchmarkTestProfile sequentialRead;
    BenchmarkTestProfile sequentialWrite;
    BenchmarkTestProfile randomRead;
    BenchmarkTestProfile randomWrite;
    int32_t measurementCount = 0;
    int32_t testRange = 0;
};

// Degrees Celsius; 0 until they are set.
struct TemperatureThresholds {
    int32_t high = 0;
    int32_t tooHigh = 0;
};

struct IDIComm {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    virtual bool IsDiskIndex(int disk) const = 0;

    virtual const char* GetSerialNumber() const = 0;     // "INVALID SERIAL NUMBER" when the drive gives none
    virtual const char* GetFirmwareVersion() const = 0;  // "N/A"
    virtual const char* GetModelName() const = 0;        // "UNKNOWN DRIVE"
    virtual const char* GetBufferIdText() const = 0;     // "00000000"
    virtual const char* GetVendorText() const = 0;       // "N/A"
    virtual const char* GetManufacturer() const = 0;     // "UNKNOWN"
    virtual bool IsSolidState() const = 0;
    virtual uint64_t GetCapacity() const = 0;  // bytes
    virtual uint64_t GetTotalSectors() const = 0;
    virtual uint64_t GetSectorSize() const = 0;
    virtual const char* GetBridgeVersion() const = 0;  // empty unless the model is a portable one
    virtual int32_t GetPortableImageVersion() const = 0;
    virtual bool GetSystemInfoFlag() const = 0;

    virtual bool HasRemovableVolume() const = 0;
    virtual bool IsSystemDisk() const = 0;  // holds the volume of the Windows system directory
    virtual bool IsDynamicDisk() const = 0;

    virtual bool IsMarked() const = 0;  // one of the maker's drives, as told by IDIM::SetMarked
    virtual bool IsMakerOemModel() const = 0;
    virtual bool IsPortable() const = 0;            // the maker's portable drive, confirmed by the drive itself
    virtual bool IsMakerCandidate() const = 0;      // the model name looks like one of the maker's
    virtual bool IsMakerNVMeCandidate() const = 0;  // ... like one of its NVMe drives behind a SCSI-translating driver
    virtual bool IsMakerNVMeDriverSupported() const = 0;

    virtual int32_t GetPhysicalDriveNumber() const = 0;
    virtual int32_t GetVolumeCount() const = 0;
    virtual const wchar_t* GetVolumeName(unsigned index) const = 0;  // its drive letter; null past the list
    virtual const std::vector<VolumeRecord>* GetVolumes() const = 0;
    virtual int32_t GetPartitionCount() const = 0;
    virtual const std::vector<DiskPartitionRecord>* GetPartitions() const = 0;  // by starting offset
    virtual uint64_t GetUsedSpace() const = 0;  // bytes in use on the volumes whose size is known

    // The NVMe host memory buffer, which Windows serves from Windows 10 build 15063 on.
    virtual bool IsHmbOnOlderSystem() const = 0;
    virtual bool IsHmbTurnedOff() const = 0;
    virtual bool IsHmbEnabled() const = 0;

    virtual bool IsTcgLocked() const = 0;

    // Keeps the flag's low byte; a null text leaves the note's text as it is.
    virtual void SetNote(int flag, const wchar_t* text) = 0;
    virtual uint8_t GetNoteFlag() const = 0;  // not 0: the drive is authenticated and qualifies for caching
    virtual const wchar_t* GetNoteText() const = 0;

    BenchmarkProfile benchmarkProfile;     // from IDIM::SetValueBlock
    TemperatureThresholds tempThresholds;  // from IDIM::SetValuePair

protected:
    ~IDIComm() = default;
};

struct IDISata {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    virtual bool IsDiskIndex(int disk) const = 0;

    virtual int32_t GetControllerMode() const = 0;
    virtual const char* GetAtaStandard() const = 0;
    // Link speeds are SATA generations.
    virtual int32_t GetCurrentLinkSpeed() const = 0;
    virtual int32_t GetMaxLinkSpeed() const = 0;  // of the drive
    virtual int32_t GetPortMaxLinkSpeed() const = 0;
    virtual uint8_t GetMultiSector() const = 0;
    virtual uint64_t GetWorldWideName() const = 0;
    virtual bool IsTrimSupported() const = 0;
    virtual bool IsSecurityLocked() const = 0;

protected:
    ~IDISata() = default;
};

struct IDINVMe {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    virtual bool IsDiskIndex(int disk) const = 0;

    virtual double GetMaxBandwidth() const = 0;
    virtual double GetCurBandwidth() const = 0;
    virtual double GetCurLinkSpeed() const = 0;
    virtual double GetMaxLinkSpeed() const = 0;
    virtual double GetCurLinkWidth() const = 0;
    virtual double GetMaxLinkWidth() const = 0;
    virtual int32_t GetCurLinkGen() const = 0;
    virtual int32_t GetMaxLinkGen() const = 0;
    // These three are null in place of empty.
    virtual const char* GetControllerDescription() const = 0;  // shown as the controller's or the driver's name
    virtual const char* GetSecondText() const = 0;             // the driver's version
    virtual const char* GetThirdText() const = 0;              // the driver's provider

protected:
    ~IDINVMe() = default;
};

inline constexpr uint16_t kUsbValueUnknown = 0xFFFF;

struct IDIUsb {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    virtual bool IsDiskIndex(int disk) const = 0;

    // Both are kUsbValueUnknown when there was no system-information manager to ask.
    virtual uint16_t GetUsbProtocol() const = 0;
    virtual uint16_t GetUsbSpeed() const = 0;

protected:
    ~IDIUsb() = default;
};

// ISICommon::GetHealthState
inline constexpr int32_t kHealthStateUnknown = 0;
inline constexpr int32_t kHealthStateBad = 1;
inline constexpr int32_t kHealthStateWarning = 2;
inline constexpr int32_t kHealthStateGood = 3;

// ISICommon::GetAlertLevel, which counts the other way round.
inline constexpr int32_t kAlertLevelUnknown = 0;
inline constexpr int32_t kAlertLevelGood = 1;
inline constexpr int32_t kAlertLevelWarning = 2;
inline constexpr int32_t kAlertLevelBad = 3;

struct ISICommon {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;
    virtual bool IsDiskIndex(int disk) const = 0;

    virtual int32_t GetPowerCycleCount() const = 0;
    virtual uint64_t GetBytesWritten() const = 0;
    virtual int32_t GetAlertLevel() const = 0;
    virtual int32_t GetHealthState() const = 0;
    virtual int16_t GetTemperature() const = 0;  // degrees Celsius

    virtual uint8_t GetRowCount() const = 0;
    virtual uint8_t GetColumnCount() const = 0;
    virtual const char* GetColumnTitle(uint8_t column) const = 0;        // empty past the last column
    virtual const char* GetCell(uint8_t row, uint8_t column) const = 0;  // null past the last cell
    virtual const char* GetSmartText() const = 0;
    virtual bool IsDataValid() const = 0;

protected:
    ~ISICommon() = default;
};

}  // namespace ostrivan
