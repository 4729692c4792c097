/*
 * A logger library that counts each request for a logger and then crashes on it.
 */
#include <atomic>

#include "interfaces/log/logger.h"

namespace {
std::atomic<int> calls;
// Volatile keeps the compiler from reasoning about the null pointer, so the write really happens
// and faults.
int* volatile nowhere = nullptr;
}  // namespace

extern "C" void ostrivan::GetLogger(ILogMsg**) {
    // Counted before the fault, as nothing after it is reached.
    ++calls;
    *nowhere = 1;
}

extern "C" int GetLoggerCalls() {
    return calls;
}
