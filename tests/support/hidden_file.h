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

// While it lives, a file beside the test program is a copy of another one there, such as a stand-in of the other
// compiler in place of the usual one. The original is moved aside, never written: it is a link into the build.
class ReplacedFile {
public:
    ReplacedFile(std::wstring_view name, std::wstring_view replacement) : hidden_(name), path_(InModuleFolder(name)) {
        if (!CopyFileW(InModuleFolder(replacement).c_str(), path_.c_str(), TRUE)) {
            throw std::runtime_error("cannot put the replacement in place");
        }
    }
    ReplacedFile(const ReplacedFile&) = delete;
    ~ReplacedFile() { DeleteFileW(path_.c_str()); }

private:
    const HiddenFile hidden_;
    const std::wstring path_;
};

}  // namespace ostrivan::test
