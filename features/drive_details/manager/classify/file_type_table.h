// Tells a file's type from its name.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "interfaces/drive_details/classification.h"

namespace ostrivan::drive_details {

class FileTypeTable {
public:
    FileTypeTable();

    // What follows the last dot, in lower case.
    static std::wstring GetExtension(std::wstring_view fileName);
    // Never kFileTypeApplication, which is a matter of where a file lies.
    FileType GetFileType(std::wstring_view fileName) const;

private:
    std::map<std::wstring_view, FileType> types_;
};

}  // namespace ostrivan::drive_details
