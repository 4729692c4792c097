// What the stand-in of Skorva.dll was asked to do. The journal is a text file beside the library, so a test can read it
// from another process and after the library is gone. Each call is a line: its name and any arguments as a JSON array.
//
//     ReportInformation
//     SendFeedback [["A","B"],"ok",4]
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "common/folders.h"

namespace ostrivan::standins {

inline std::wstring SkorvaJournalPath() {
    return InModuleFolder(L"Skorva.journal");
}

inline std::vector<std::string> ReadSkorvaJournal() {
    std::ifstream file(SkorvaJournalPath().c_str());
    std::vector<std::string> calls;
    for (std::string line; std::getline(file, line);) calls.push_back(line);
    return calls;
}

}  // namespace ostrivan::standins
