// The disk-information manager. Its operations lie in one file for each concern:
//
//   disk_info_manager.cpp   sources, claims, getters and setters
//   updates.cpp             the refreshes, and the threads that they run on
//   *_scan.cpp              what Windows knows about volumes and partitions
//   *_fill*.cpp             what the drives say about themselves
//
// Every table has a lock of its own. Locks are taken in this order: the volume table's, the sources', any other
// table's.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "common/log.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/storage/device_info.h"
#include "interfaces/storage/kiv_manager.h"
#include "interfaces/storage/smart_info.h"
#include "service/disk_info/manager/disk_claims.h"
#include "service/disk_info/manager/guarded.h"
#include "service/disk_info/manager/record_table.h"
#include "service/disk_info/manager/records.h"

namespace ostrivan {

// What a portable drive that appears as an NVMe controller calls itself; empty for any other drive.
struct PortableTexts {
    std::string model;
    std::string serial;
    std::string firmware;
};

class DiskInfoManager final : public Implements<IDIM> {
public:
    void Release() override { delete this; }

    void SetSources(IKivDevIndexList* devices, IKivManager* storage) override;
    void SetSysInfoManager(ISysInfoManager* systemInfo) override { systemInfo_ = systemInfo; }

    int ClaimDisk(uint8_t disk, IDIMOwningDev** claim) override;
    int ReleaseDisk(uint8_t disk) override;
    int LockAllDev(IDIMOwningAllDev** owner) override;
    int UnlockAllDev() override;

    int UpdateDiskInfo() override;
    int UpdateDiskInfoHome() override;
    int UpdateOneDiskInfo(uint8_t disk) override;
    int UpdateSMARTInfo(uint8_t disk) override;
    int UpdateFreeSpace(uint8_t disk, const std::wstring& path, int64_t bytes) override;

    int GetDiskCount() override;
    IDIComm* GetNewDiskInfo_Common(int disk) override;
    IDIComm* GetDiskInfo_Common(int disk) override;
    IDINVMe* GetNewDiskInfo_ExtNVMe(int disk) override;
    IDISata* GetNewDiskInfo_ExtSata(int disk) override;
    IDIUsb* GetNewDiskInfo_ExtUSB(int disk) override;
    ISICommon* GetNewSmartInfo_Common(int disk) override;
    int GetIntfTypeOfDev(int disk) override;
    const char* GetDevPath(int disk) override;
    const char* GetDetail(int disk) override;

    void SetMarked(int disk, uint8_t flag) override;
    void PushDiskIndex(uint32_t value) override;
    void ClearDiskIndexList() override;
    using IDIM::GetDiskIndexList;
    std::vector<uint32_t>* GetDiskIndexList(ResultRoom<std::vector<uint32_t>>* room) override;
    void SetValuePair(int disk, int32_t highTemperature, int32_t tooHighTemperature) override;
    void SetDiskNote(int disk, int flag, const wchar_t* text) override;
    void SetValueBlock(int disk, int32_t srBlockSize, int32_t srQueueDepth, int32_t srThreads, int32_t swBlockSize,
                       int32_t swQueueDepth, int32_t swThreads, int32_t rrBlockSize, int32_t rrQueueDepth,
                       int32_t rrThreads, int32_t rwBlockSize, int32_t rwQueueDepth, int32_t rwThreads,
                       uint64_t countAndRange) override;

private:
    // A piece of work takes one copy and keeps to it, so that a rescan cannot switch the drive under it.
    struct Sources {
        IKivDevIndexList* devices = nullptr;
        IKivManager* storage = nullptr;
        uint32_t scan = 0;  // counts the calls of SetSources
    };

    struct InterfaceType {
        int type = kIntfTypeNone;
        bool confirmed = true;  // false from the start of a full update until the disk has been filled again
    };

    using VolumeTable = std::map<uint32_t, DiskInfoVolume>;  // by physical drive number

    // A rescan does not wait for a refresh. What the refresh read before it is dropped: its index may now name another
    // drive, and the rescan reads every drive anew.
    template <class Write>
    void WriteUnlessRescanned(const Sources& readFrom, Write write) {
        if (const auto current = sources_.Lock(); current->scan == readFrom.scan) write();
    }

    IKivDevIndex* FindDevice(int disk, const LogSite& site, const wchar_t* operation);

    void ScanAllDevices(const Sources& sources);
    int ScanOneDeviceGuarded(uint8_t disk, const Sources& sources);
    void _ScanOneDevice(uint8_t disk, const Sources& sources);
    int ReadSmart(uint8_t disk, const Sources& sources);

    static void _ScanAllDiskVolumeInfo(VolumeTable& table);
    static void _ScanOneDiskPartitionInfo(uint32_t deviceNumber, DiskInfoVolume& disk);
    static EncryptionStatus _GetVolumeEncryptionStatus(wchar_t driveLetter);

    void _FillOneDiskInfo(int disk, const Sources& sources);
    void _FillDiskInfoComm(IKivDevInfo& info, int disk, IKivDevIndex& device, const Sources& sources,
                           const PortableTexts& portable, bool tcgLocked);
    void _FillDiskInfoSata(IKivDevInfo& info, int disk, int physicalDriveNumber, const Sources& sources);
    void _FillDiskInfoNVMe(int disk, const char* devicePath, const Sources& sources);
    void _FillDiskInfoUSB(int disk, int physicalDriveNumber, const Sources& sources);
    void _FillSmartInfo(IKivDevSMARTInfo& smart, int disk, const Sources& sources);

    static bool _CheckIsModelNameVelmoraCandidate(const std::string& model);
    static bool _CheckIsModelNameVelmoraNVMeCandidateWithSC(const std::string& model, KivDevType type);
    static bool _CheckIsModelNameVelmoraNVMeDriverSupported(const std::string& model, KivDevType type);

    DiskClaims claims_{*this};
    Guarded<Sources> sources_;
    std::atomic<ISysInfoManager*> systemInfo_ = nullptr;

    Guarded<std::map<int, InterfaceType>> interfaceTypes_;
    RecordTable<DiskInfoCommon> common_;
    RecordTable<DiskInfoSATA> sata_;
    RecordTable<DiskInfoNVMe> nvme_;
    RecordTable<DiskInfoUSB> usb_;
    Guarded<VolumeTable> volumes_;
    RecordTable<SmartInfoCommon> smart_;
    Guarded<std::vector<uint32_t>> diskIndexList_;
};

}  // namespace ostrivan
