#pragma once

#include <string>

#include "common/handle.h"

namespace ostrivan {

// The current file of the folder "Log", in UTF-16 little-endian. Only it and the one before it are kept.
// Once a file could not be opened, nothing is written any more. Not for two threads at once.
class LogFile {
public:
    LogFile();

    // Hands the line to the system at once, so that a crash loses nothing that was logged.
    void Write(const std::wstring& line);

private:
    void Open();
    std::wstring ChooseFile() const;

    std::wstring folder_;
    Handle file_;
    uint64_t size_ = 0;
    bool needsByteOrderMark_ = true;
};

}  // namespace ostrivan
