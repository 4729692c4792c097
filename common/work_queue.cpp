/*
 * Posting appends a task under the lock and wakes the queue's thread, which takes the front task
 * and runs it with the lock released. Finishing sets a flag under that same lock, and the thread
 * ends once the flag is set and the deque is empty. The pool passes its tasks through one such
 * queue to the workers.
 */
#include "common/work_queue.h"

#include "common/guard.h"
#include "common/owned.h"
#include "common/request_context.h"

namespace ostrivan {
namespace {

auto Hold(SRWLOCK& lock) {
    AcquireSRWLockExclusive(&lock);
    return ScopeExit([&lock] { ReleaseSRWLockExclusive(&lock); });
}

}  // namespace

WorkQueue::WorkQueue()
    : thread_([this] {
          while (const Task task = Take()) Guard(LOG_SITE, task);
      }) {}

bool WorkQueue::Post(Task task) {
    // A task works for whom the thread that posted it worked for; that is asked before the lock, which the worker
    // waits on.
    Task bound = CarryBinding(std::move(task));
    {
        const auto held = Hold(lock_);
        if (finishing_) return false;
        tasks_.push_back(std::move(bound));
    }
    WakeConditionVariable(&changed_);
    return true;
}

void WorkQueue::Finish() {
    {
        const auto held = Hold(lock_);
        finishing_ = true;
    }
    WakeConditionVariable(&changed_);
    if (thread_.joinable()) thread_.join();
}

Task WorkQueue::Take() {
    const auto held = Hold(lock_);
    while (tasks_.empty() && !finishing_) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    // Empty at this point means finishing, and the null task ends the thread's loop.
    if (tasks_.empty()) return nullptr;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
}

void WorkerPool::Post(std::string_view key, Task task) {
    // Equal keys hash to the same worker, which keeps their order; different keys may share one.
    WorkQueue& worker = workers_[std::hash<std::string_view>()(key) % workers_.size()];
    messages_.Post([&worker, task = std::move(task)]() mutable { worker.Post(std::move(task)); });
}

void WorkerPool::Finish() {
    messages_.Finish();
    for (WorkQueue& worker : workers_) worker.Finish();
}

}  // namespace ostrivan
