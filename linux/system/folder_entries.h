#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ostrivan {

// The names in a folder, without "." and ".."; nothing when it cannot be opened.
inline std::optional<std::vector<std::string>> FolderEntries(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    if (error) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        names.push_back(entry->path().filename());
    }
    return names;
}

}  // namespace ostrivan
