// The files in which the benchmark and the diagnosis record their runs, and which the dashboard reads. Each is replaced
// in one step, so a reader sees a whole text. docs/features/ has their formats.
#pragma once

#include <string>

#include "common/folders.h"

namespace ostrivan {

// Each is empty when Windows cannot name the data folder.
inline std::wstring BenchmarkLogFolder() {
    return InDataFolder(L"PB");
}
inline std::wstring BenchmarkLogPath() {
    return InDataFolder(L"PB\\PB_LOG.txt");
}

inline std::wstring DiagnosisHistoryFolder() {
    return InDataFolder(L"DIS");
}
inline std::wstring DiagnosisHistoryPath() {
    return InDataFolder(L"DIS\\DIS_History.txt");
}

}  // namespace ostrivan
