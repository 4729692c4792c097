#pragma once

#include <stdexcept>
#include <string>

#include "common/folders.h"

namespace ostrivan::test {

// While this lives, the library beside the test program cannot be loaded. Unload it first.
class HiddenLibrary {
public:
    explicit HiddenLibrary(const std::wstring& name) : path_(InModuleFolder(name)) {
        if (!MoveFileW(path_.c_str(), hiddenPath_.c_str())) throw std::runtime_error("the library cannot be hidden");
    }
    HiddenLibrary(const HiddenLibrary&) = delete;
    ~HiddenLibrary() { MoveFileW(hiddenPath_.c_str(), path_.c_str()); }

private:
    const std::wstring path_;
    const std::wstring hiddenPath_ = path_ + L".hidden";
};

}  // namespace ostrivan::test
