#include "log/logger/log_file.h"

#include <shlwapi.h>

#include <algorithm>

#include "common/files.h"
#include "common/folders.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

// A file below this size is reused, and a file above it is left; one of exactly this size takes a last line only while
// it is open.
constexpr uint64_t kSizeLimit = 0x100000;
constexpr wchar_t kByteOrderMark = L'\xFEFF';

}  // namespace

LogFile::LogFile() : folder_(InModuleFolder(L"Log")) {
    if (!IsFolder(folder_)) CreateFolder(folder_);
    Open();
}

void LogFile::Write(const std::wstring& line) {
    if (file_ && size_ > kSizeLimit) Open();
    if (!file_) return;

    const auto append = [&](const std::wstring& text) {
        size_ +=
            std::max(WriteToFile(file_.get(), text.data(), static_cast<uint32_t>(text.size() * sizeof(wchar_t))), 0);
    };
    if (std::exchange(needsByteOrderMark_, false)) {
        append(kByteOrderMark + line);
    } else {
        append(line);
    }
}

void LogFile::Open() {
    file_.reset();
    file_.reset(CreateFileW(ChooseFile().c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    size_ = FileSize(file_.get()).value_or(0);
    needsByteOrderMark_ = true;
}

std::wstring LogFile::ChooseFile() const {
    auto files = FindFiles(folder_ + L"\\VOSVC_*.log");
    std::ranges::sort(files, [](const auto& a, const auto& b) { return StrCmpIW(a.cFileName, b.cFileName) < 0; });

    if (!files.empty()) {
        if (files.back().nFileSizeLow < kSizeLimit) return folder_ + L"\\" + files.back().cFileName;
        files.pop_back();
        for (const auto& old : files) RemoveFile(folder_ + L"\\" + old.cFileName);
    }
    return folder_ + L"\\VOSVC_" + std::to_wstring(platform::Clock().Seconds()) + L".log";
}

}  // namespace ostrivan
