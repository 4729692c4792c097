/*
 * Runs tasks on its threads in the order in which they were added, until a stop has been asked for
 * and the queue is empty.
 */
#include "features/drive_details/manager/classify/scan_task_pool.h"

#include "common/guard.h"
#include "common/owned.h"
#include "common/request_context.h"

namespace ostrivan::drive_details {

ScanTaskPool::ScanTaskPool() {
    // If starting a thread throws, the destructor does not run. Without this, the workers already
    // started would wait for tasks for ever while being joined.
    ScopeExit unlessAllStart([this] { Stop(); });
    for (Thread& worker : workers_) {
        // Made for one scan: their lines count for whom it is.
        worker = Thread([this] {
            while (const Task task = Take()) Guard(LOG_SITE, task);
        });
    }
    unlessAllStart.Dismiss();
}

void ScanTaskPool::Add(Task task) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
    }
    taskAvailable_.notify_one();
}

Task ScanTaskPool::Take() {
    std::unique_lock lock(mutex_);
    taskAvailable_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
    // Empty here means stopping. The empty task ends the worker's loop.
    if (tasks_.empty()) return nullptr;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
}

void ScanTaskPool::Stop() {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    taskAvailable_.notify_all();
}

}  // namespace ostrivan::drive_details
