// Walks a volume and sorts its files into types. A scan thread steers one scan from start to result; ten workers list
// one folder each at a time, and a dispatcher hands them the subfolders that they find.
//
// The public operations are those of ITamsel, for one thread at a time.
#pragma once

#include <map>
#include <memory>

#include "common/handle.h"
#include "common/log.h"
#include "common/thread.h"
#include "features/drive_details/manager/classify/classify_counters.h"
#include "features/drive_details/manager/classify/classify_details.h"
#include "features/drive_details/manager/classify/file_type_table.h"
#include "features/drive_details/manager/classify/scan_request_queue.h"
#include "features/drive_details/manager/classify/scan_task_pool.h"
#include "platform/volumes.h"

namespace ostrivan::drive_details {

class FilesClassifyScanMgr {
public:
    ~FilesClassifyScanMgr() { StopClassifyScan(); }

    void StartClassifyScan(const std::wstring& volume, uint64_t usedBytes, uint64_t totalBytes);
    void StopClassifyScan();
    void CancelClassifyScan();
    IDDClassify* GetNewClassify_Details(const std::wstring& volume) const;
    void SetClassifyScanResultCallback(ClassifyResultCallback callback) { callback_ = callback; }

private:
    // What the threads of one scan share.
    struct Scan {
        std::wstring volume;
        uint64_t startUsedBytes = 0;
        uint64_t startTotalBytes = 0;
        uint64_t clusterBytes = 0;  // 0: sizes are not rounded
        bool useCompressedSize = false;
        platform::IVolumes& volumes = platform::Volumes();  // asked for each file

        ClassifyCounters counters;
        ScanRequestQueue requests;
        std::atomic<bool> failed = false;
        std::atomic<bool> cancelled = false;
        Event cancelEvent;  // ends the pauses; the flag is cheaper to ask for each file
    };

    // files_classify_scan_mgr.cpp
    void _StartClassifyScan();
    void Report(CLASSIFY_SCAN_RESULT result) const;
    void WalkVolume();
    void _ReceiveAndExecute();
    void _StopWorkers();

    // folder_scan.cpp
    void _FirstLevelScan();
    void _InternalScan(const ScanRequest& request);
    void ScanFolder(const ScanRequest& request, const LogSite& site);
    void ListFolder(const ScanRequest& request, const LogSite& site, FolderCounters& counters);
    void CountEntry(const ScanRequest& request, const WIN32_FIND_DATAW& entry, FolderCounters& counters,
                    std::wstring& pathBuffer);
    uint64_t SizeOnDisk(const ScanRequest& request, const WIN32_FIND_DATAW& file, std::wstring& pathBuffer) const;
    void _PushScanRequest(ScanRequest request) { scan_->requests.Push(std::move(request)); }
    bool IsRoot(const ScanRequest& request) const { return request.folder == scan_->volume; }
    bool ShouldGoOn() const { return !scan_->cancelled && !scan_->failed; }
    static bool _IsWow64();

    // scan_result.cpp
    CLASSIFY_SCAN_RESULT Conclude();
    int32_t JudgeVolume(uint64_t usedBytes, uint64_t totalBytes) const;

    const FileTypeTable fileTypes_;
    std::atomic<ClassifyResultCallback> callback_ = nullptr;

    mutable std::mutex resultsMutex_;
    std::map<std::wstring, ClassifyDetails> results_;

    std::unique_ptr<Scan> scan_;  // replaced only while none of the threads runs
    std::unique_ptr<ScanTaskPool> pool_;
    Thread dispatcher_;
    Thread scanThread_;
};

}  // namespace ostrivan::drive_details
