#include "common/log_file.h"

#include <shlwapi.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "common/files.h"
#include "common/folders.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

// The seconds in a name "<prefix><seconds>.log", or nothing where the name is of another form.
std::optional<uint64_t> SecondsIn(std::wstring_view name, size_t prefixSize) {
    constexpr std::wstring_view kExtension = L".log";
    if (name.size() <= prefixSize + kExtension.size() || !name.ends_with(kExtension)) return std::nullopt;
    const std::wstring_view digits = name.substr(prefixSize, name.size() - prefixSize - kExtension.size());
    if (digits.size() > 19 || !std::ranges::all_of(digits, [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
        return std::nullopt;
    }
    uint64_t seconds = 0;
    for (const wchar_t c : digits) seconds = seconds * 10 + static_cast<uint64_t>(c - L'0');
    return seconds;
}

}  // namespace

LogFile::LogFile(std::wstring folder, std::wstring_view namePrefix, Bytes preamble)
    : folder_(std::move(folder)),
      pathPrefix_((folder_ + L"\\").append(namePrefix)),
      namePrefixSize_(namePrefix.size()),
      preamble_(std::move(preamble)) {
    if (!IsFolder(folder_)) CreateFolder(folder_);
    Open();
}

bool LogFile::Write(ByteView line) {
    if (file_ && size_ > kLogFileSize) Open();
    if (!file_) return false;
    if (!std::exchange(needsPreamble_, false)) return Append(line);

    // In one write, so that another process's line cannot get between the two.
    Bytes both = preamble_;
    both.insert(both.end(), line.begin(), line.end());
    return Append(both);
}

bool LogFile::Append(ByteView bytes) {
    const int written = WriteToFile(file_.get(), bytes.data(), static_cast<uint32_t>(bytes.size()));
    size_ += std::max(written, 0);
    return std::cmp_equal(written, bytes.size());
}

void LogFile::Open() {
    file_.reset();
    file_.reset(CreateFileW(ChooseFile().c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    size_ = FileSize(file_.get()).value_or(0);
    needsPreamble_ = true;
}

std::wstring LogFile::ChooseFile() const {
    auto files = FindFiles(pathPrefix_ + L"*.log");
    std::ranges::sort(files, [](const auto& a, const auto& b) { return StrCmpIW(a.cFileName, b.cFileName) < 0; });

    // The second in which the file is begun, unless the newest file has that second or a later one already (it was
    // filled within a second, or the clock went back): then the one after it, so that each new file has a name of its
    // own and is the newest by name.
    auto seconds = static_cast<uint64_t>(platform::Clock().Seconds());
    if (!files.empty()) {
        if (files.back().nFileSizeLow < kLogFileSize) return folder_ + L"\\" + files.back().cFileName;
        if (const auto newest = SecondsIn(files.back().cFileName, namePrefixSize_); newest && *newest >= seconds) {
            seconds = *newest + 1;
        }
        files.pop_back();
        for (const auto& old : files) RemoveFile(folder_ + L"\\" + old.cFileName);
    }
    return pathPrefix_ + std::to_wstring(seconds) + L".log";
}

}  // namespace ostrivan
