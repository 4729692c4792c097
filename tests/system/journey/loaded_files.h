#pragma once

#include <mutex>
#include <set>
#include <string>

namespace ostrivan::test {

// Notes the libraries that this process has or loads while the object lives, also those that go again at once.
class LoadedFiles {
public:
    LoadedFiles();
    LoadedFiles(const LoadedFiles&) = delete;
    ~LoadedFiles();

    bool Include(const std::wstring& fileName) const;

private:
    struct Notification;
    static void __stdcall Note(unsigned long reason, const Notification* notification, void* context);

    mutable std::mutex mutex_;
    std::set<std::wstring> lowerNames_;
    void* registration_ = nullptr;
};

}  // namespace ostrivan::test
