#include "linux/system/system_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>

#include "linux/system/folder_entries.h"
#include "linux/system/kernel.h"

namespace ostrivan {
namespace {

constexpr char kDeviceFolder[] = "/dev/";

bool IsFolderAndNoLink(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void AppendDevicePaths(std::vector<std::string>& paths, const std::regex& wholeName) {
    const auto names = kernel::ListDevices(kDeviceFolder);
    if (!names) {
        return;
    }
    for (const std::string& name : *names) {
        if (std::regex_match(name, wholeName)) {
            paths.push_back(kDeviceFolder + name);
        }
    }
    std::ranges::sort(paths);
}

}  // namespace

bool SystemInfo::IsFileExists(const char* path) {
    return std::ifstream(path).is_open();
}

bool SystemInfo::IsDirExists(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool SystemInfo::CreateFolder(const std::string& path) {
    return mkdir(path.c_str(), S_IRWXU | S_IRWXG | S_IRWXO) == 0;
}

bool SystemInfo::DeleteFolderWithContents(const std::string& path) {
    // Without its trailing slashes, which would make lstat follow a link.
    const std::string folder = path.substr(0, path.find_last_not_of('/') + 1);
    const auto names = IsFolderAndNoLink(folder) ? FolderEntries(folder) : std::nullopt;
    if (!names) {
        return false;
    }
    for (const std::string& name : *names) {
        const std::string child = folder + '/' + name;
        const bool removed = IsFolderAndNoLink(child) ? DeleteFolderWithContents(child) : unlink(child.c_str()) == 0;
        if (!removed) {
            return false;
        }
    }
    return rmdir(folder.c_str()) == 0;
}

bool SystemInfo::CopyFile(const std::string& from, const std::string& to) {
    std::ifstream source(from, std::ios::binary);
    std::error_code missing;
    if (!source || std::filesystem::equivalent(from, to, missing)) {  // opening the target would empty the source
        return false;
    }
    std::ofstream target(to, std::ios::binary);
    std::array<char, BUFSIZ> buffer;
    while (source && target) {
        source.read(buffer.data(), buffer.size());
        target.write(buffer.data(), source.gcount());
    }
    target.close();
    return !source.bad() && target.good();
}

std::string SystemInfo::GetCurrentDirectory(const char* path) {
    const std::string text = path != nullptr ? path : "";
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? "" : text.substr(0, slash + 1);
}

std::string SystemInfo::ReplaceStr(std::string& text, const std::string& from, const std::string& to) {
    if (!from.empty()) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

void SystemInfo::GetNVMeDiskPathList(std::vector<std::string>& paths) {
    AppendDevicePaths(paths, std::regex("nvme[0-9]+"));
}

void SystemInfo::GetSataDiskPathList(std::vector<std::string>& paths) {
    AppendDevicePaths(paths, std::regex("sd[a-z]|sd[a-z][a-z]"));
}

}  // namespace ostrivan
