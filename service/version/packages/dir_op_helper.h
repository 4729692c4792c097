#pragma once

#include <string>
#include <vector>

namespace ostrivan {

// Remembers the folders of one package operation, to delete them with all that they hold when it ends.
class DirOpHelper {
public:
    DirOpHelper() = default;
    DirOpHelper(const DirOpHelper&) = delete;
    ~DirOpHelper();

    // True when the folder exists afterwards. It is remembered either way, also when it existed before.
    bool CreateDir(const std::wstring& path);
    void Forget(const std::wstring& path);
    void DeleteAllDirs();

private:
    static void _DeleteAllFiles(const std::wstring& path);

    std::vector<std::wstring> folders_;
};

}  // namespace ostrivan
