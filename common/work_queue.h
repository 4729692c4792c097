#include "common/thread.h"
// Threads that run posted tasks. What a task throws is logged and ends only that task. A task works for whom the
// thread that posted it worked (CarryBinding, common/request_context.h).
#pragma once

#include <windows.h>

#include <array>
#include <deque>
#include <functional>
#include <string_view>

namespace ostrivan {

using Task = std::function<void()>;

// One thread that runs its tasks in the order of posting.
class WorkQueue {
public:
    WorkQueue();
    ~WorkQueue() { Finish(); }

    // False, and the task is dropped, once Finish has been called.
    bool Post(Task task);
    // Runs what was posted and ends the thread. Not from a task of this queue.
    void Finish();

private:
    Task Take();

    // Windows' own primitives, since a request passes several queues and the runtime's enter the kernel every time.
    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
    std::deque<Task> tasks_;
    bool finishing_ = false;
    Thread thread_;
};

// A message thread that deals tasks out to ten workers. Tasks with the same key keep their order.
class WorkerPool {
public:
    void Post(std::string_view key, Task task);
    void Finish();

private:
    std::array<WorkQueue, 10> workers_;
    WorkQueue messages_;  // ends first, since it feeds the workers
};

}  // namespace ostrivan
