// The date of each drive's last optimization, kept in "PO_LOG.txt": [{"DATE":"2026-03-01 14:05:09","SN":"..."}]

#include "common/files.h"
#include "common/folders.h"
#include "common/json.h"
#include "common/local_time.h"
#include "features/optimization/module/rudmere.h"

namespace ostrivan::optimization {
namespace {

constexpr wchar_t kRecordFolder[] = L"\\PO";
constexpr wchar_t kRecordFile[] = L"\\PO_LOG.txt";

bool IsEntry(const Json::Value& element) {
    const auto isText = [](const Json::Value& member) { return !member.isArray() && !member.isObject(); };
    return element.isObject() && isText(element["SN"]) && isText(element["DATE"]);
}

std::string FileText(const std::map<std::string, std::string>& record) {
    Json::Value entries;
    for (const auto& [serial, date] : record) {
        Json::Value& entry = entries.append(Json::objectValue);
        entry["SN"] = serial;
        entry["DATE"] = date;
    }
    return WriteJsonFileText(entries) + "\r\n";
}

}  // namespace

std::optional<std::wstring> Rudmere::_GetPORecordFilePath() {
    // Without a data folder the path would lead to the root of the current drive.
    const std::wstring data = GetDataFolder();
    const std::wstring folder = data + kRecordFolder;
    if (data.empty() || (!IsFolder(folder) && !CreateFolder(folder))) {
        LOG_DEBUG(L"Failed to create directory. path [ " << folder << L"]");
        return {};
    }
    return folder + kRecordFile;
}

std::string Rudmere::_GetCurrentDateTime() {
    return Guard(LOG_SITE, "", LocalTimeText);
}

void Rudmere::_LoadPORecord() {
    const auto path = _GetPORecordFilePath();
    const auto text = path ? ReadTextFile(*path) : std::nullopt;
    const auto root = text ? ParseJson(*text) : std::nullopt;
    if (!root) return;
    for (const Json::Value& element : *root) {
        if (IsEntry(element)) runRecord_[element["SN"].asString()] = element["DATE"].asString();
    }
}

// A date that could not be written is not shown either.
void Rudmere::_RecordLastPerformedDate(const std::string& serial) {
    Guard(LOG_SITE, [&] {
        const auto path = _GetPORecordFilePath();
        if (!path) return;

        const std::lock_guard lock(recordLock_);
        auto updated = runRecord_;
        updated[serial] = _GetCurrentDateTime();
        if (!ReplaceFileContent(*path, FileText(updated))) {
            LOG_ERROR(L"Failed to write [" << *path << L"] with err [" << GetLastError() << L"]");
            return;
        }
        runRecord_ = std::move(updated);
    });
}

// Asking for a drive puts it on the record, with an empty date.
std::string Rudmere::LastPerformedDate(const std::string& serial) {
    const std::lock_guard lock(recordLock_);
    return runRecord_[serial];
}

}  // namespace ostrivan::optimization
