/*
 * Hands folder requests from the threads that find them to the one that takes them, first in,
 * first out, and counts unfinished folders under the same mutex, so that a waiter learns when the
 * walk is over.
 */
#include "features/drive_details/manager/classify/scan_request_queue.h"

namespace ostrivan::drive_details {

void ScanRequestQueue::Push(ScanRequest request) {
    {
        const std::lock_guard lock(mutex_);
        if (stopped_) return;
        requests_.push_back(std::move(request));
        ++unfinished_;
    }
    requestAvailable_.notify_one();
}

std::optional<ScanRequest> ScanRequestQueue::Take() {
    std::unique_lock lock(mutex_);
    requestAvailable_.wait(lock, [&] { return stopped_ || !requests_.empty(); });
    if (stopped_) return std::nullopt;
    ScanRequest request = std::move(requests_.front());
    requests_.pop_front();
    return request;
}

void ScanRequestQueue::FolderFinished() {
    const std::lock_guard lock(mutex_);
    // A root with two subfolders takes the count from 1 to 3, its own end to 2, and theirs to 0.
    if (--unfinished_ == 0) allFinished_.notify_all();
}

void ScanRequestQueue::Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    requests_.clear();
    requestAvailable_.notify_all();
    allFinished_.notify_all();
}

bool ScanRequestQueue::IsEmpty() const {
    const std::lock_guard lock(mutex_);
    return requests_.empty();
}

void ScanRequestQueue::AwaitAllFinished() {
    std::unique_lock lock(mutex_);
    // Folders dropped by Stop are never finished, so the count may stay above zero and stopped_
    // must end the wait.
    allFinished_.wait(lock, [&] { return stopped_ || unfinished_ == 0; });
}

}  // namespace ostrivan::drive_details
