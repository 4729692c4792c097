// Jorvath.dll: inspects, removes and flushes an installation of the caching feature. Its callers are outside programs.
//
// Each function works on the calling thread and takes no lock. All but the diagnosis need an elevated caller.
#pragma once

#include <cstdint>

namespace ostrivan::caching {

// The results of isDiagnosisRequire. "Pending" means that a key which lasts only until the next restart exists.
inline constexpr int32_t kAbsent = 0;
inline constexpr int32_t kComplete = 1;
inline constexpr int32_t kBroken = 2;
inline constexpr int32_t kCompletePending = 3;
inline constexpr int32_t kAbsentPending = 4;

extern "C" {

// Does nothing and gives 42.
int32_t fnTarvoDiagnosisAndCleanUp();
// Changes nothing, except that it deletes a service program that an absent installation has left behind.
int32_t isDiagnosisRequire();
// Removes what it can and always gives 0; the log tells how each step went.
int32_t ExecuteTarvoCleanUp();
// Starts the batch file that collects the feature's logs, and does not wait for it: 0, or -1 when it was not started.
int32_t ExecuteTarvoCollectLogsBat();
// Flushes the volumes and registry keys that the feature lives on. 0 even when some of them failed; -1 without memory.
int32_t ExportFunIssueSystemAndRegFlush();

// Has no use.
extern int32_t nDLLInnoW;
}

}  // namespace ostrivan::caching
