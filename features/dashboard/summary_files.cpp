#include "features/dashboard/summary_files.h"

#include <algorithm>
#include <cstdlib>
#include <ios>

#include "common/files.h"
#include "common/folders.h"
#include "common/guard.h"
#include "common/json.h"

namespace ostrivan {
namespace {

// Written by the outside software: the Windows file time, in decimal, at which the first period begins.
constexpr wchar_t kStartTimeFile[] = L"\\VIZOzurer";

std::wstring _GetOstrivanAppPath() {
    const LogSite site = LOG_SITE_AS("Pallux::_GetOstrivanAppPath");
    std::wstring folder = Guard(site, {}, GetDataFolder);
    if (folder.empty()) LOG_AT(site, kLogError, L"AppData path not found");
    return folder;
}

std::optional<std::string> ReadText(const LogSite& site, const Handle& file) {
    if (const auto content = ReadWholeFile(file.get())) return std::string(content->begin(), content->end());
    LOG_AT(site, kLogError, L"ReadFile fail");
    return std::nullopt;
}

int64_t LeadingNumber(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

// A time before 1970, or a text that is no number, wraps round to a minute that no row has reached.
uint64_t StartMinute(const std::string& fileTime) {
    constexpr uint64_t kFileTimeOf1970 = 116'444'736'000'000'000;
    constexpr uint64_t kFileTimePerMinute = 600'000'000;
    return (static_cast<uint64_t>(LeadingNumber(fileTime)) - kFileTimeOf1970) / kFileTimePerMinute;
}

std::optional<SummaryBase> FreshBase(const LogSite& site, const std::wstring& folder) {
    const Handle file = OpenFileForMode(folder + kStartTimeFile, kReadExisting);
    if (!file) return SummaryBase{};
    const auto text = ReadText(site, file);
    if (!text) return std::nullopt;
    const uint64_t start = StartMinute(*text);
    return SummaryBase{.startTime = static_cast<int64_t>(start), .firstNewMinute = start};
}

bool CanContinue(const Json::Value& entry, const DiskKey& key) {
    return entry["serial_number"] == key.serialNumber && entry["model_name"] == key.modelName &&
           !entry["starttime"].isNull() && !entry["endtime"].isNull();
}

}  // namespace

std::string SummaryMemberName(uint8_t disk) {
    return "Disk" + std::to_string(disk);
}

Json::Value ParseNested(const Json::Value& member, std::initializer_list<const char*> required) {
    const Json::Value object = ParseJson(member.asString()).value_or(Json::Value());
    const bool lacksOne = std::ranges::any_of(required, [&](const char* name) { return object[name].isNull(); });
    return lacksOne ? Json::Value() : object;
}

std::optional<SummaryBase> ReadSummaryBase(const LogSite& site, const wchar_t* fileName, const DiskKey& key,
                                           uint8_t disk, std::initializer_list<const char*> required) {
    const std::wstring folder = _GetOstrivanAppPath();
    if (folder.empty()) return std::nullopt;

    return Guard(site, std::nullopt, [&]() -> std::optional<SummaryBase> {
        const Handle file = OpenFileForMode(folder + fileName, kReadExisting);
        if (!file) return FreshBase(site, folder);
        const auto text = ReadText(site, file);
        if (!text || text->empty()) return std::nullopt;

        const Json::Value entries = ParseJson(*text).value_or(Json::Value());
        const Json::Value entry = ParseNested(entries[SummaryMemberName(disk)], required);
        if (!CanContinue(entry, key)) return FreshBase(site, folder);
        return SummaryBase{.previous = entry,
                           .startTime = LeadingNumber(entry["starttime"].asString()),
                           .firstNewMinute = static_cast<uint64_t>(LeadingNumber(entry["endtime"].asString())) + 1};
    });
}

void WriteSummaryFile(const LogSite& site, const wchar_t* fileName, const Json::Value& entries) {
    const std::wstring folder = _GetOstrivanAppPath();
    if (folder.empty()) return;
    const std::string text = WriteJson(entries);
    const Handle file = OpenFileForMode(folder + fileName, kWriteAnew);
    if (!file || !WriteAll(file.get(), ByteView::Of(text))) {
        LOG_AT(site, kLogError, L"Failed to write data to file: 0x" << std::hex << GetLastError());
    }
}

}  // namespace ostrivan
