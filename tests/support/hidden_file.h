#pragma once

#include <stdexcept>
#include <string>

#include "common/folders.h"

namespace ostrivan::test {

// While it lives, a file beside the test program is missing: for what a library does without another.
class HiddenFile {
public:
    explicit HiddenFile(std::wstring_view name) : path_(InModuleFolder(name)), hiddenPath_(path_ + L".hidden") {
        if (!MoveFileW(path_.c_str(), hiddenPath_.c_str())) throw std::runtime_error("cannot hide the file");
    }
    HiddenFile(const HiddenFile&) = delete;
    ~HiddenFile() { MoveFileW(hiddenPath_.c_str(), path_.c_str()); }

private:
    const std::wstring path_;
    const std::wstring hiddenPath_;
};

}  // namespace ostrivan::test
