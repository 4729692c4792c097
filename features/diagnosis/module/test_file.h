#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace ostrivan {

struct CloseStream {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

// The integrity check's file. Windows deletes it when it is closed, also by the end of the process.
using TestFile = std::unique_ptr<std::FILE, CloseStream>;

// A file of full length in that root folder, positioned at its start; null, after a log line, on failure.
TestFile CreateTestFile(const std::wstring& root, uint32_t disk);

}  // namespace ostrivan
