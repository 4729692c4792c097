#include "tools/disk_clean/light_logger.h"

#include "common/folders.h"
#include "common/log_columns.h"
#include "common/text.h"

namespace ostrivan::clean {
namespace {

// A folder with any further attribute, such as a junction to somewhere else, is not used.
std::wstring LogFolder() {
    const std::wstring folder = InModuleFolder(L"Log");
    const bool usable = GetFileAttributesW(folder.c_str()) == FILE_ATTRIBUTE_DIRECTORY || CreateFolder(folder);
    return usable ? folder : GetModuleFolder();
}

}  // namespace

LightLogger::LightLogger() : file_((LogFolder() + L"\\Zammet.log").c_str(), std::ios::app) {}

std::wostream& LightLogger::WriteLinePrefix(std::string_view level, std::string_view function, int line) {
    LogColumns<wchar_t> columns;
    return file_ << columns.StartLine(AnsiToWide(level), L"ZAMMET", AnsiToWide(function), std::to_wstring(line));
}

}  // namespace ostrivan::clean
