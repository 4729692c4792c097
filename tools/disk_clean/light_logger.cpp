#include "tools/disk_clean/light_logger.h"

#include "common/files.h"
#include "common/folders.h"
#include "common/log_columns.h"
#include "common/log_file.h"
#include "common/plain_files.h"
#include "common/text.h"

namespace ostrivan::clean {
namespace {

constexpr wchar_t kLogName[] = L"Zammet.log";
constexpr wchar_t kPreviousName[] = L"Zammet.old.log";

// A folder with any further attribute, such as a junction to somewhere else, is not used.
std::wstring LogFolder() {
    const std::wstring folder = InModuleFolder(L"Log");
    const bool usable = GetFileAttributesW(folder.c_str()) == FILE_ATTRIBUTE_DIRECTORY || CreateFolder(folder);
    return usable ? folder : GetModuleFolder();
}

// Shared with every other helper, which may move the file aside while this one has it open. The right to move it
// aside is asked for only when the file is full: a reader that does not share deletion, as most do not, then keeps
// no line from being written.
Handle OpenToAppend(const std::wstring& path, DWORD access) {
    return OpenWithOwnRights(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL);
}

// Zammet.log with room for a line: when it is full, it becomes the previous file first. Another helper may move the
// same full file aside at the same moment, so the file is looked at once more after that; when it is still full, there
// is no room.
Handle OpenWithRoom(const std::wstring& folder) {
    const std::wstring path = folder + L'\\' + kLogName;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Handle file = OpenToAppend(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES);
        if (!file) return {};
        if (FileSize(file.get()).value_or(kLogFileSize) < kLogFileSize) return file;
        file = {};
        const Handle full = OpenToAppend(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | DELETE);
        const Handle folderHandle = OpenFolderFor(OpenWithOwnRights, folder);
        if (full) RenameIntoFolder(full.get(), folderHandle.get(), kPreviousName);
    }
    return {};
}

// As a text-mode stream would write it: one byte a character in the ANSI code page, CR LF at each line end.
std::string AsText(std::wstring_view line) {
    std::wstring text;
    for (const wchar_t c : line) {
        if (c == L'\n') text += L'\r';
        text += c;
    }
    return WideToAnsi(text);
}

}  // namespace

LightLogger::~LightLogger() {
    try {
        const std::string text = AsText(line_.view());
        if (const Handle file = OpenWithRoom(LogFolder())) WriteAll(file.get(), ByteView::Of(text));
    } catch (...) {
        // The line is lost: there is nowhere to report that.
    }
}

std::wostream& LightLogger::WriteLinePrefix(std::string_view level, std::string_view function, int line) {
    LogColumns<wchar_t> columns;
    return line_ << columns.StartLine(AnsiToWide(level), L"ZAMMET", AnsiToWide(function), std::to_wstring(line));
}

}  // namespace ostrivan::clean
