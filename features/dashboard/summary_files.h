// The two files in the data folder in which software outside this product finds each drive's long-term temperature and
// performance. docs/features/dashboard.md has their format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <json/value.h>

#include "common/log.h"
#include "features/dashboard/disk_key.h"

namespace ostrivan {

inline constexpr wchar_t kTemperatureSummaries[] = L"\\RUZErer";
inline constexpr wchar_t kPerformanceSummaries[] = L"\\DEZArir";

// What a drive's new summary builds on. Times are minute numbers.
struct SummaryBase {
    Json::Value previous;  // the drive's entry in the file, or null
    int64_t startTime = 0;
    uint64_t firstNewMinute = 0;
};

std::string SummaryMemberName(uint8_t disk);

// The object that a member's text holds, if that has all the named members; otherwise null.
Json::Value ParseNested(const Json::Value& member, std::initializer_list<const char*> required);

// A previous entry counts only when it is this drive's and has the required members. Nothing when a file cannot be
// read, is empty or has JSON of another shape: the drive then goes without an entry, and starts afresh the next time.
std::optional<SummaryBase> ReadSummaryBase(const LogSite& site, const wchar_t* fileName, const DiskKey& key,
                                           uint8_t disk, std::initializer_list<const char*> required = {});

void WriteSummaryFile(const LogSite& site, const wchar_t* fileName, const Json::Value& entries);

}  // namespace ostrivan
