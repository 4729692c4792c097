#pragma once

#include <string>

#include "common/bytes.h"
#include "common/handle.h"

namespace ostrivan {

// What a log file holds before the next line begins a new one. A file below it is written on; one that has reached it
// takes a last line only while it is open.
inline constexpr uint64_t kLogFileSize = 0x100000;

// The current one of a folder's files "<prefix><seconds>.log", named for the second in which it was begun, or the next
// one free where a file filled within that second. Only it and the one before it are kept, each of 1 MiB and the line
// that reached it at most.
// Once a file could not be opened, nothing is written any more. Not for two threads at once.
class LogFile {
public:
    // `preamble`, such as a byte-order mark, goes before the first line after each opening of a file.
    LogFile(std::wstring folder, std::wstring_view namePrefix, Bytes preamble = {});

    // Hands the line to the system at once, so that a crash loses nothing that was logged.
    bool Write(ByteView line);

private:
    void Open();
    std::wstring ChooseFile() const;
    bool Append(ByteView bytes);

    const std::wstring folder_;
    const std::wstring pathPrefix_;
    const size_t namePrefixSize_;
    const Bytes preamble_;
    Handle file_;
    uint64_t size_ = 0;
    bool needsPreamble_ = false;
};

}  // namespace ostrivan
