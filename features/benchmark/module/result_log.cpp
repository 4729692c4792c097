// PB_LOG.txt: for each disk its latest run and the runs of the year before it.

#include "common/files.h"
#include "common/history_files.h"
#include "common/json.h"
#include "common/local_time.h"
#include "common/pattern.h"
#include "features/benchmark/module/quenlo.h"
#include "features/benchmark/standard_settings.h"

namespace ostrivan {
namespace {

// The file is an object whose "LOG_INFO" array has one entry per model and serial number. An entry
// holds the newest run in "LATEST_DATA" and the older ones in the array "RECORDED_DATA". Changing
// a key would hide what existing logs contain.
constexpr char kEntries[] = "LOG_INFO";
constexpr char kModel[] = "MODEL_NAME";
constexpr char kSerial[] = "SERIAL_NO";
constexpr char kLatest[] = "LATEST_DATA";
constexpr char kEarlier[] = "RECORDED_DATA";
constexpr char kTime[] = "RECORD_TIME";

// The disk's first entry, or null.
Json::Value* FindEntry(Json::Value& root, const std::string& model, const std::string& serial) {
    // On a null root this access creates the array's member and the loop finds nothing. The
    // pointer leads into root, so a caller can replace the entry in place but must not keep it
    // once the array changes.
    for (Json::Value& entry : root[kEntries]) {
        if (entry.get(kModel, {}).asString() == model && entry.get(kSerial, {}).asString() == serial) return &entry;
    }
    return nullptr;
}

// Of a text "YYYY-MM-DD hh:mm:ss".
int YearOf(const std::string& time) {
    // Callers must have checked the format first: stoi throws when the text does not begin with a
    // number.
    return std::stoi(time.substr(0, 4));
}
std::string MomentInYear(const std::string& time) {
    // "2024-05-01 13:45:10" gives "05-0113:45:10". The fields have fixed widths and run from month
    // to second, so comparing two such texts as strings puts them in order of time.
    return time.substr(5, 5) + time.substr(11);
}

}  // namespace

// A missing file is an empty log.
int Quenlo::_ReadPerfBenchLogFile(std::string& text) const {
    const Handle file(CreateFileW(BenchmarkLogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        // The text is left untouched, so callers pass in an empty one. A missing folder is a
        // different error and counts as a failure; _StorePBResultToLocal creates the folders
        // before it reads.
        if (error == ERROR_FILE_NOT_FOUND) return kSuccess;
        LOG_ERROR(L"Fail to read existing PB Log file with error code [" << error << L"]");
        return kFailure;
    }
    const auto size = FileSize(file.get());
    if (!size) {
        LOG_ERROR(L"Fail to read PB Log file size with error code [" << GetLastError() << L"]");
        return kFailure;
    }
    Bytes content(static_cast<size_t>(*size));
    // A short read is a failure too, so that a truncated text is never parsed and written back as
    // the whole log.
    if (ReadFromFile(file.get(), content) != static_cast<int64_t>(*size)) {
        LOG_ERROR(L"ReadFile fail");
        return kFailure;
    }
    text = ByteView(content).Text();
    return kSuccess;
}

int Quenlo::_StorePBResultToLocal(const PERF_BENCH_RESULT_VAL& result) {
    // Held from reading to replacing, so that no other update is lost in between and
    // _GetPBResultFromLogFile does not have the file open during the replacement. The two helpers
    // called below do not lock, and must not, since the mutex is not recursive.
    const std::lock_guard lock(logFileMutex_);
    // A folder that is a link leads elsewhere, wherever its maker chose.
    if (!CreateFolders(GetDataFolder()) || !CreateServiceFolder(BenchmarkLogFolder())) {
        LOG_ERROR(L"Failed to create the directory, path: " << BenchmarkLogFolder());
        return kFailure;
    }
    std::string text;
    // Going on after a failed read would treat the log as empty and replace the entries of other
    // disks.
    if (_ReadPerfBenchLogFile(text) != kSuccess) return kFailure;
    if (_UpdateLogFile(text, result)) return kSuccess;
    LOG_ERROR(L"Failed to store Performance Benchmark Result to Local File");
    return kLogNotUpdated;
}

// A damaged log is left as it is: it may still be repaired.
bool Quenlo::_UpdateLogFile(const std::string& text, const PERF_BENCH_RESULT_VAL& result) {
    const auto update = [&] {
        // Empty text starts a new log from a null value, which becomes an object when the first
        // entry is added.
        std::optional<Json::Value> root = text.empty() ? Json::Value() : ParseJson(text);
        if (!root) return false;

        Json::Value entry = _LogEntryFromResult(result);
        if (Json::Value* old = FindEntry(*root, result.modelName, result.serialNo)) {
            // The earlier runs must be taken from the old entry before it is overwritten. The run
            // that was the latest moves into them, while the new one appears only as the latest.
            entry[kEarlier] = RecordsToKeep(*old, result.latest.recordTime);
            *old = entry;
        } else {
            (*root)[kEntries].append(entry);
        }
        return ReplaceFileContent(BenchmarkLogPath(), WriteJsonFileText(*root));
    };
    return Guard(LOG_SITE, false, update, {.before = L"std exception"});
}

Json::Value Quenlo::_LogEntryFromResult(const PERF_BENCH_RESULT_VAL& result) {
    Json::Value entry;
    entry[kModel] = result.modelName;
    entry[kSerial] = result.serialNo;
    entry[kLatest] = result.latest.MakeJson(kTime);
    return entry;
}

// Null when there are none.
Json::Value Quenlo::RecordsToKeep(const Json::Value& entry, const std::string& newTime) {
    Json::Value kept;
    const auto keepIfRecent = [&](const Json::Value& record) {
        if (_CheckRecordTime(newTime, record[kTime].asString())) kept.append(record);
    };
    // The former latest run goes in first, followed by the earlier ones in their stored order,
    // which keeps the list newest first.
    keepIfRecent(entry[kLatest]);
    for (const Json::Value& record : entry[kEarlier]) keepIfRecent(record);
    return kept;
}

// Whether the record lies in the year that ends with the new time.
bool Quenlo::_CheckRecordTime(const std::string& newTime, const std::string& recordTime) {
    constexpr char kTimePattern[] = R"(\d{4}-\d{2}-\d{2}\s\d{2}:\d{2}:\d{2}$)";
    // A record without a readable time is dropped from the log at the next store. The check also
    // protects YearOf and MomentInYear, which cut at fixed positions.
    if (!MatchesWhole(kTimePattern, newTime) || !MatchesWhole(kTimePattern, recordTime)) {
        LOG_ERROR(L"Time's format is not matched.");
        return false;
    }
    // With a new time of 2024-05-01 13:45:10, a record of 2023-05-01 13:45:11 is later in its year
    // and must be from 2023, so it stays. One of 13:45:10 on that day is not later, would have to
    // be from 2024, and goes. A record of 2024-06-01 goes as well, since it lies after the new
    // time.
    const bool isLaterInItsYear = MomentInYear(recordTime) > MomentInYear(newTime);
    return YearOf(recordTime) == YearOf(newTime) - (isLaterInItsYear ? 1 : 0);
}

// Throws for a log whose entries have the wrong shape.
bool Quenlo::_GetPBResultFromLogFile(const std::string& model, const std::string& serial, PERF_BENCH_RESULT_VAL& result,
                                     DiskKind kind) {
    const std::lock_guard lock(logFileMutex_);
    std::string text;
    if (_ReadPerfBenchLogFile(text) != kSuccess || text.empty()) return false;
    std::optional<Json::Value> root = ParseJson(text);
    if (!root) {
        LOG_ERROR(L"Fail to Parse Performance Benchmark Log to Json");
        return false;
    }
    const Json::Value* entry = FindEntry(*root, model, serial);
    // The result is changed only when an entry is found; otherwise the caller keeps what it passed
    // in. The entry points into root and has to be used before this function returns.
    if (entry) _ResultFromLogEntry(result, *entry, kind);
    return entry != nullptr;
}

void Quenlo::_ResultFromLogEntry(PERF_BENCH_RESULT_VAL& result, const Json::Value& entry, DiskKind kind) {
    const auto read = [&](PERF_BENCH_RECORD& record, const Json::Value& object) {
        // Defaults come first, because ReadJson leaves alone the volume name, capacity and options
        // that the log does not have.
        _ApplyRecordDefaults(record, kind);
        record.ReadJson(object, kTime);
    };
    read(result.latest, entry[kLatest]);
    result.modelName = entry[kModel].asString();
    result.serialNo = entry[kSerial].asString();
    result.records.clear();
    // The reference from emplace_back is used up before the next one is added, which may move the
    // vector's elements.
    for (const Json::Value& object : entry[kEarlier]) read(result.records.emplace_back(), object);
}

void Quenlo::_ApplyRecordDefaults(PERF_BENCH_RECORD& record, DiskKind kind) {
    // Stays in place when the logged run has no volume name that is a string.
    record.volName = "Unknown";
    // The assumed test range depends on whether the disk is an SSD, the assumed random threads on
    // whether it is NVMe.
    record.options = PERF_BENCH_OPTIONS::Standard(kind.isSsd ? benchmark::kLargeTestRange : benchmark::kSmallTestRange,
                                                  benchmark::RandomThreads(kind.isNvme));
}

std::string Quenlo::_GetCurrentDateTime() {
    return Guard(LOG_SITE_AS("XQuenlo::_GetCurrentDateTime"), {}, LocalTimeText);
}

}  // namespace ostrivan
