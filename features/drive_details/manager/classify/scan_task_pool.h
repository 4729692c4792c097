// Ten workers that share one queue of tasks. What a task throws ends only that task.
#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "common/thread.h"
#include "common/work_queue.h"

namespace ostrivan::drive_details {

class ScanTaskPool {
public:
    ScanTaskPool();
    // Runs what is still queued.
    ~ScanTaskPool() { Stop(); }

    void Add(Task task);

private:
    Task Take();
    void Stop();

    std::mutex mutex_;
    std::condition_variable taskAvailable_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::array<Thread, 10> workers_;  // last, so that they are joined first
};

}  // namespace ostrivan::drive_details
