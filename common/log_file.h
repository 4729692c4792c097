#pragma once

#include <string>

#include "common/bytes.h"
#include "common/handle.h"

namespace ostrivan {

// The current one of a folder's files "<prefix><seconds>.log". Only it and the one before it are kept.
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
    const Bytes preamble_;
    Handle file_;
    uint64_t size_ = 0;
    bool needsPreamble_ = false;
};

}  // namespace ostrivan
