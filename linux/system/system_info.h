// Files, folders, paths and the nodes under /dev/ that may be drives. Nothing here throws for a missing file.
#pragma once

#include <string>
#include <vector>

namespace ostrivan {

class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    // True when the file can be opened for reading.
    static bool IsFileExists(const char* path);
    static bool IsDirExists(const char* path);
    static bool CreateFolder(const std::string& path);

    // Stops at the first entry that cannot be removed. A link inside the folder is removed, never followed.
    static bool DeleteFolderWithContents(const std::string& path);

    static bool CopyFile(const std::string& from, const std::string& to);

    // The path up to and including its last slash; empty when it has none.
    static std::string GetCurrentDirectory(const char* path);

    // Replaces every occurrence in place and returns a copy of the result.
    static std::string ReplaceStr(std::string& text, const std::string& from, const std::string& to);

    // These append the NVMe controllers and the whole SCSI disks, and then sort the list.
    static void GetNVMeDiskPathList(std::vector<std::string>& paths);
    static void GetSataDiskPathList(std::vector<std::string>& paths);
};

}  // namespace ostrivan
