#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "common/folders.h"

namespace ostrivan::test {

// While it lives, the data folder is one whose "PB", "DIS" and portable-image folder are links to a folder beside it,
// as a user could have made them before the service first ran. The build makes the links, since Wine cannot.
class PlantedDataFolder {
public:
    PlantedDataFolder() {
        RemoveTree(data_);
        if (!CreateFolders(elsewhere_) || !MoveFileW(planted_.c_str(), data_.c_str())) {
            throw std::runtime_error("cannot plant the data folder");
        }
    }
    PlantedDataFolder(const PlantedDataFolder&) = delete;
    ~PlantedDataFolder() {
        MoveFileW(data_.c_str(), planted_.c_str());  // nor can Wine remove a link
        RemoveTree(elsewhere_);
    }

    // What was written through the links.
    std::vector<WIN32_FIND_DATAW> Reached() const { return FindFiles(elsewhere_ + L"\\*"); }

private:
    const std::wstring data_ = GetDataFolder();
    const std::wstring elsewhere_ = data_ + L"\\..\\elsewhere";
    const std::wstring planted_ = InModuleFolder(L"planted_data");
};

}  // namespace ostrivan::test
