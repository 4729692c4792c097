#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>

#include "common/command_objects.h"
#include "common/disk_geometry.h"
#include "common/sha256.h"
#include "features/diagnosis/by_disk.h"
#include "interfaces/diagnosis/diagnosis_manager.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/storage/block_access.h"

namespace ostrivan {

class DiagnosisManager final : public Implements<IDIS> {
public:
    void Init() override {}
    void ClearResults() override { digests_.clear(); }

    void SetKivObjects(IKivDevIndexList* devices, IKivManager* storage) override;
    void SetDiskIndex(int32_t disk) override { selectedDisk_ = disk; }
    void SetDIM(IDIM* diskInfo) override { dim_ = diskInfo; }
    void SetScanRange(uint64_t sectorCount, uint64_t startLba) override;

    void StopScan() override { stopRequested_ = true; }
    void PauseScan() override { pauseRequested_ = true; }
    uint64_t GetScanPosition() override { return scanPosition_; }

    bool RetrieveDiskInfo() override;
    bool IsDiskLocked() override { return diskLocked_; }

    int32_t ExecReadScan(uint32_t segments) override;
    int32_t RecovReadScanErr(int32_t disk) override;
    void GetReadScanErrList(int32_t disk, std::vector<DIS_ExecResult>* out) override;

    int32_t WriteFileAndCheck(uint32_t units, std::FILE* file) override;
    int32_t ReadFileAndCheck(uint32_t units, std::FILE* file) override;
    int32_t RecovIntegrityCheckErr(int32_t disk, uint32_t units, std::FILE* file) override;
    void GetIntegrityCheckErrList(int32_t disk, std::vector<DIS_ExecResult>* out) override;

    int32_t ExecSelfTest(int32_t disk, int32_t submode) override;
    int32_t ExecAbortSelfTest() override;
    void GetSelfTestLogData(int32_t disk, std::vector<SelfTestLogEntry>* out) override;
    void GetSelfTestExpTime(int32_t disk, int32_t* shortSeconds, int32_t* extendedSeconds) override;
    void GetLatestSelfTestStatus(int32_t disk, uint8_t* status) override { *status = selfTestStatus_.Get(disk); }

    void RemoveRecoveredErr(int32_t disk, bool readScan) override;

    void SetProgressCallback(ProgressCallback callback) override { progressCallback_ = callback; }
    void SetResultCallback(ResultCallback callback) override { resultCallback_ = callback; }

private:
    using ErrorList = std::vector<DIS_ExecResult>;

    // Tells whether an LBA still means what it meant: a disk index does not, once drives have come and gone.
    struct Medium {
        std::string serialNumber;
        int32_t physicalDriveNumber = 0;  // the namespaces of one drive share its serial number
        DiskGeometry geometry;

        bool operator==(const Medium&) const = default;
    };

    struct BadSectors {
        Medium medium;
        ErrorList errors;
        bool wasDropped = false;  // because another drive was found at the index; `medium` then matches none
    };

    // One call of ExecReadScan.
    struct Scan {
        IKivDevDMARead& reader;
        BadSectors found;  // before a pause too
        uint64_t position;
        uint64_t transferBytes;

        uint64_t ChunkSectors() const { return transferBytes / found.medium.geometry.sectorSize; }
        int Read(uint64_t lba, uint64_t count) const { return ReadSectors(reader, found.medium, lba, count); }
    };

    struct SelfTest;

    // diagnosis_manager.cpp
    IKivDevIndex* DeviceOf(int32_t disk) const { return DeviceAt(devIndexList_, static_cast<uint32_t>(disk)); }
    bool RetrieveLockState(IKivDevIndex& device, bool& locked) const;
    void ReportProgress(uint8_t percent) const;
    void ReportResult(uint32_t index, DIS_State state) const;

    // read_scan.cpp
    static int ReadSectors(IKivDevDMARead& reader, const Medium& medium, uint64_t lba, uint64_t count);
    std::optional<Medium> IdentifyMedium(IKivDevIndex& device, IKivDevDMARead& reader) const;
    bool IsDriveAnswering(IKivDevDMARead& reader) const;
    Scan BeginScan(IKivDevDMARead& reader, const Medium& medium);
    int _PrepareReadScan(Scan& scan) const;
    int ScanSegments(Scan& scan, uint32_t segments);
    int ScanUpTo(Scan& scan, uint64_t end, uint32_t segment) const;
    int _CheckErrRefinement(Scan& scan, uint64_t count, uint32_t segment) const;
    void ReportSegment(const Scan& scan, uint32_t segment) const;
    int Interruption() const;

    // sector_recovery.cpp
    static int ReadAgain(IKivDevDMARead& reader, const Medium& medium, uint64_t lba);
    int RewriteBadSectors(IKivDevIndex& device, IKivDevDMAWrite& writer, BadSectors& list) const;

    // integrity_check.cpp
    bool MayGoOnWithNextUnit() const;
    void ReportUnit(uint32_t unit, uint32_t units, DIS_State state, uint8_t firstPercent) const;
    int EndStoppedPhase();

    // self_test.cpp
    CreatedObject<IKivDevSmartSelfTest> CreateSelfTest(int32_t disk) const;
    bool StartSelfTest(SelfTest& test) const;
    bool FollowSelfTest(SelfTest& test) const;
    int ConcludeSelfTest(SelfTest& test);

    ProgressCallback progressCallback_ = nullptr;
    ResultCallback resultCallback_ = nullptr;
    int32_t selectedDisk_ = 0;
    std::atomic<int32_t> currentDisk_ = 0;  // of the operation that runs, or ran last
    uint64_t scanSectorCount_ = 0;
    uint64_t scanPosition_ = 0;
    std::atomic<bool> stopRequested_ = false;
    std::atomic<bool> pauseRequested_ = false;
    bool diskLocked_ = false;

    IKivManager* kivManager_ = nullptr;
    IKivDevIndexList* devIndexList_ = nullptr;
    IDIM* dim_ = nullptr;

    ByDisk<BadSectors> readScanErrors_;
    ByDisk<ErrorList> integrityErrors_;
    ByDisk<uint8_t> selfTestStatus_;
    std::map<int32_t, std::vector<Sha256Digest>> digests_;  // of each unit, between the two phases
};

}  // namespace ostrivan
