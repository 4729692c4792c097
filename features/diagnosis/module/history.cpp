// DIS_History.txt: for each drive the time at which a diagnosis last ran to its end.
#include "common/files.h"
#include "common/history_files.h"
#include "common/json.h"
#include "features/diagnosis/module/yelvan.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

// Null before the first run; nothing for a file that is unreadable or damaged, which is then left as it is.
std::optional<Json::Value> ReadHistory() {
    const LogSite site = LOG_SITE_AS("Yelvan::UpdateLastRunHistory");
    if (!PathExists(DiagnosisHistoryPath())) return Json::Value();
    const auto text = ReadTextFile(DiagnosisHistoryPath());
    if (!text) {
        LOG_AT(site, kLogError, L"Failed to read history");
        return std::nullopt;
    }
    auto history = ParseJson(*text);
    if (!history) LOG_AT(site, kLogError, L"Failed to parse");
    return history;
}

// A new one when the drive has none.
Json::Value& EntryOf(Json::Value& history, const IDIComm& drive) {
    Json::Value& entries = history["DIS_HISTORY"];
    for (Json::Value& entry : entries) {
        if (entry["MN"] == drive.GetModelName() && entry["SN"] == drive.GetSerialNumber()) return entry;
    }
    Json::Value& entry = entries.append({});
    entry["MN"] = drive.GetModelName();
    entry["SN"] = drive.GetSerialNumber();
    return entry;
}

}  // namespace

bool Yelvan::UpdateLastRunHistory(uint32_t disk) {
    const auto update = [&] {
        const Owned<IDIComm> drive = NewDiskRecord(disk);
        if (!drive) {
            LOG_ERROR(L"Required obj is not ready");
            return false;
        }
        if (!CreateServiceFolder(DiagnosisHistoryFolder())) {
            LOG_ERROR(L"Failed to create the directory");
            return false;
        }
        std::optional<Json::Value> history = ReadHistory();
        if (!history) return false;

        EntryOf(*history, *drive)["Timestamp"] = static_cast<uint64_t>(platform::Clock().Seconds());
        if (ReplaceFileContent(DiagnosisHistoryPath(), WriteJsonFileText(*history))) return true;
        LOG_ERROR(L"Failed to write history");
        return false;
    };
    return Guard(LOG_SITE, false, update, kUnexpectedJsonWhat);
}

}  // namespace ostrivan
