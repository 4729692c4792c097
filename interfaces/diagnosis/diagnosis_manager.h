// The diagnosis manager (Corvish.dll): scans a drive for unreadable sectors, checks that a file reads back as it was
// written, and runs the drive's own self-test. It keeps the results by disk index.
//
// The caller owns the manager and deletes it; the storage objects and the test file are only borrowed. One operation
// runs at a time, and calls the callbacks on its own thread. Meanwhile other threads may call StopScan, PauseScan,
// ExecAbortSelfTest and the getters of the stored results, but no setter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "interfaces/abi.h"
#include "interfaces/result.h"
#include "interfaces/storage/self_test.h"

namespace ostrivan {

struct IDIM;
struct IKivDevIndexList;
struct IKivManager;

// What operations answer besides kSuccess and kFailure.
inline constexpr int kDiagnosisNotAllRecovered = 3;
inline constexpr int kDiagnosisPaused = 4;
inline constexpr int kDiagnosisStopped = 5;  // on request; also a self-test that ended as aborted

inline constexpr uint64_t kIntegrityFileBytes = 1 << 30;

enum class DIS_State : int32_t { kClean = 0, kError = 1, kRecoveryFailed = 2, kRecovered = 3, kWritten = 4 };

// A segment or unit as it is reported, or an entry of an error list.
struct DIS_ExecResult {
    uint64_t lba = 0;   // only in the read scan's error list
    int32_t index = 0;  // of the segment or the unit
    DIS_State state = DIS_State::kClean;

    bool NeedsRecovery() const { return state == DIS_State::kError || state == DIS_State::kRecoveryFailed; }
};

struct IDIS {
    using ProgressCallback = void (*)(unsigned char percent);
    using ResultCallback = void (*)(DIS_ExecResult result);

    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Init() = 0;
    // Forgets the digests of the write phases. The error lists and self-test statuses stay.
    virtual void ClearResults() = 0;

    virtual void SetKivObjects(IKivDevIndexList* devices, IKivManager* storage) = 0;
    // Selects the disk for the operations that take none.
    virtual void SetDiskIndex(int32_t disk) = 0;
    virtual void SetDIM(IDIM* diskInfo) = 0;
    virtual void SetScanRange(uint64_t sectorCount, uint64_t startLba) = 0;

    // An operation forgets the requests that were made before it began.
    virtual void StopScan() = 0;
    virtual void PauseScan() = 0;
    // After a pause, the first LBA that has not been read.
    virtual uint64_t GetScanPosition() = 0;

    // True when IsDiskLocked has an answer.
    virtual bool RetrieveDiskInfo() = 0;
    virtual bool IsDiskLocked() = 0;

    // NVMe drives only. A scan from LBA 0 replaces the disk's error list, any other extends it; but a scan that finds
    // another drive at the index starts over.
    virtual int32_t ExecReadScan(uint32_t segments) = 0;
    // Overwrites with zeros the listed sectors that still cannot be read. When another drive is at the index, it drops
    // the list and fails until the disk is scanned again.
    virtual int32_t RecovReadScanErr(int32_t disk) = 0;
    virtual void GetReadScanErrList(int32_t disk, std::vector<DIS_ExecResult>* out) = 0;

    // The two phases of an integrity check, and the rewriting of the units that changed. All take the same number of
    // units, at least 50, and the same binary stream, at first positioned at its start.
    virtual int32_t WriteFileAndCheck(uint32_t units, std::FILE* file) = 0;
    virtual int32_t ReadFileAndCheck(uint32_t units, std::FILE* file) = 0;
    virtual int32_t RecovIntegrityCheckErr(int32_t disk, uint32_t units, std::FILE* file) = 0;
    virtual void GetIntegrityCheckErrList(int32_t disk, std::vector<DIS_ExecResult>* out) = 0;

    // Runs the short test (submode 0) or the extended one on the selected disk, which `disk` must name too, and waits
    // for its end. kSuccess says that it ended, GetLatestSelfTestStatus how.
    virtual int32_t ExecSelfTest(int32_t disk, int32_t submode) = 0;
    // On the disk of the current or last operation.
    virtual int32_t ExecAbortSelfTest() = 0;
    virtual void GetSelfTestLogData(int32_t disk, std::vector<SelfTestLogEntry>* out) = 0;
    virtual void GetSelfTestExpTime(int32_t disk, int32_t* shortSeconds, int32_t* extendedSeconds) = 0;
    // The drive's result code; 0 for a test that passed, and for none.
    virtual void GetLatestSelfTestStatus(int32_t disk, uint8_t* status) = 0;

    // From the read scan's list, or else from the integrity check's.
    virtual void RemoveRecoveredErr(int32_t disk, bool readScan) = 0;

    virtual void SetProgressCallback(ProgressCallback callback) = 0;
    virtual void SetResultCallback(ResultCallback callback) = 0;

protected:
    ~IDIS() = default;
};

// The library's one export: kSuccess with a new manager, or 0.
extern "C" int32_t GetNewCorvish(IDIS** out);

}  // namespace ostrivan
