// Reading and writing files. After a failure the thread's last error says why.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "common/bytes.h"
#include "common/handle.h"

namespace ostrivan {

enum class FileAccess : int32_t { kRead = 0, kWrite = 1, kAll = 2 };
enum class FileDisposition : int32_t { kOpenExisting = 0, kOpenAlways = 1, kCreateAlways = 2 };

struct FileMode {
    FileAccess access;
    FileDisposition disposition;
};

inline constexpr FileMode kReadExisting{FileAccess::kRead, FileDisposition::kOpenExisting};
inline constexpr FileMode kWriteAnew{FileAccess::kWrite, FileDisposition::kCreateAlways};

// Opens without sharing. An unknown access opens with no rights; an unknown disposition fails.
Handle OpenFileForMode(const std::wstring& path, FileMode mode);

// The number of bytes written or read, or -1. A read comes up short only at the end of the file.
int WriteToFile(HANDLE file, const void* buffer, uint32_t count);
int ReadFromFile(HANDLE file, std::span<uint8_t> buffer);
// True only when every byte was written.
bool WriteAll(HANDLE file, ByteView bytes);

std::optional<uint64_t> FileSize(HANDLE file);

// For a file that has just been opened.
std::optional<Bytes> ReadWholeFile(HANDLE file);
std::optional<Bytes> ReadWholeFile(const std::wstring& path);
std::optional<std::string> ReadTextFile(const std::wstring& path);

// Creates or replaces a file so that a failure or a power cut leaves either the old content or the new, never a mix.
bool ReplaceFileContent(const std::wstring& path, ByteView content);
bool ReplaceFileContent(const std::wstring& path, std::string_view content);

bool RemoveFile(const std::wstring& path);

// Deletes the file that the handle has open, whatever its path names meanwhile; the handle needs DELETE.
bool DeleteThrough(HANDLE file);

}  // namespace ostrivan
