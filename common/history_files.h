// The files in which the benchmark and the diagnosis record their runs, and which the dashboard reads. Each is replaced
// in one step, so a reader sees a whole text. docs/features/ has their formats.
#pragma once

#include <string>

#include "common/folders.h"

namespace ostrivan {

inline std::wstring BenchmarkLogFolder() {
    return GetDataFolder() + L"\\PB";
}
inline std::wstring BenchmarkLogPath() {
    return BenchmarkLogFolder() + L"\\PB_LOG.txt";
}

inline std::wstring DiagnosisHistoryFolder() {
    return GetDataFolder() + L"\\DIS";
}
inline std::wstring DiagnosisHistoryPath() {
    return DiagnosisHistoryFolder() + L"\\DIS_History.txt";
}

}  // namespace ostrivan
