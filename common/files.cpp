#include "common/files.h"

#include <climits>

namespace ostrivan {
namespace {

DWORD Rights(FileAccess access) {
    switch (access) {
        case FileAccess::kRead: return GENERIC_READ;
        case FileAccess::kWrite: return GENERIC_WRITE;
        case FileAccess::kAll: return GENERIC_ALL;
    }
    return 0;
}

DWORD Creation(FileDisposition disposition) {
    switch (disposition) {
        case FileDisposition::kOpenExisting: return OPEN_EXISTING;
        case FileDisposition::kOpenAlways: return OPEN_ALWAYS;
        case FileDisposition::kCreateAlways: return CREATE_ALWAYS;
    }
    return 0;
}

bool WriteDurably(const std::wstring& path, ByteView content) {
    const Handle file = OpenFileForMode(path, kWriteAnew);
    return file && WriteAll(file.get(), content) && FlushFileBuffers(file.get());
}

}  // namespace

Handle OpenFileForMode(const std::wstring& path, FileMode mode) {
    return Handle(CreateFileW(path.c_str(), Rights(mode.access), 0, nullptr, Creation(mode.disposition), 0, nullptr));
}

int WriteToFile(HANDLE file, const void* buffer, uint32_t count) {
    DWORD written = 0;
    return WriteFile(file, buffer, count, &written, nullptr) ? static_cast<int>(written) : -1;
}

int ReadFromFile(HANDLE file, std::span<uint8_t> buffer) {
    DWORD read = 0;
    return ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) ? static_cast<int>(read)
                                                                                            : -1;
}

bool WriteAll(HANDLE file, ByteView bytes) {
    const auto count = static_cast<uint32_t>(bytes.size());
    return bytes.size() <= INT_MAX && WriteToFile(file, bytes.data(), count) == static_cast<int>(count);
}

std::optional<uint64_t> FileSize(HANDLE file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) return std::nullopt;
    return size.QuadPart;
}

std::optional<Bytes> ReadWholeFile(HANDLE file) {
    const auto size = FileSize(file);
    if (!size) return std::nullopt;
    if (*size > INT_MAX) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return std::nullopt;
    }
    Bytes content(static_cast<size_t>(*size));
    if (ReadFromFile(file, content) != static_cast<int>(*size)) return std::nullopt;
    return content;
}

std::optional<Bytes> ReadWholeFile(const std::wstring& path) {
    const Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    return file ? ReadWholeFile(file.get()) : std::nullopt;
}

std::optional<std::string> ReadTextFile(const std::wstring& path) {
    const auto content = ReadWholeFile(path);
    if (!content) return std::nullopt;
    return ByteView(*content).Text();
}

bool ReplaceFileContent(const std::wstring& path, ByteView content) {
    const std::wstring draft = path + L"." + std::to_wstring(GetCurrentThreadId()) + L".new";
    if (WriteDurably(draft, content) &&
        MoveFileExW(draft.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    const DWORD error = GetLastError();
    RemoveFile(draft);
    SetLastError(error);
    return false;
}

bool ReplaceFileContent(const std::wstring& path, std::string_view content) {
    return ReplaceFileContent(path, ByteView::Of(content));
}

bool RemoveFile(const std::wstring& path) {
    return DeleteFileW(path.c_str());
}

bool DeleteThrough(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{.DeleteFile = TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace ostrivan
