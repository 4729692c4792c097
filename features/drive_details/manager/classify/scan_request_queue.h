// The folders that wait for the dispatcher, and the count that tells when a whole tree has been walked: a folder is
// unfinished from its request to the end of its task, by which time its subfolders have been requested.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace ostrivan::drive_details {

struct ScanRequest {
    std::wstring folder;  // with its backslash
    bool inProgramFiles = false;
};

// It starts with one unfinished folder: the root, which gets its task without a request.
class ScanRequestQueue {
public:
    void Push(ScanRequest request);
    // Waits for a request; nothing once stopped.
    std::optional<ScanRequest> Take();
    void FolderFinished();
    // Drops the requests, takes no more, and ends both waits.
    void Stop();

    bool IsEmpty() const;
    void AwaitAllFinished();

private:
    mutable std::mutex mutex_;
    std::condition_variable requestAvailable_;
    std::condition_variable allFinished_;
    std::deque<ScanRequest> requests_;
    size_t unfinished_ = 1;
    bool stopped_ = false;
};

}  // namespace ostrivan::drive_details
