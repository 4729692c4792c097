// Updates whose result is known only later. Each kind waits in a small JSON file in the data folder.
#include "common/files.h"
#include "common/folders.h"
#include "common/guard.h"
#include "common/json.h"
#include "common/text.h"
#include "service/version/version_manager.h"

namespace ostrivan {
namespace {

// The caching feature's notifications. The first two are also the states of its record.
enum CachingStep : uint8_t { kRecorded = 0, kAdvanced = 1, kEndedBeforeAdvancing = 3 };

struct RecordFile {
    const wchar_t* folderName;

    // Both empty when Windows cannot name the data folder: nothing is then created, opened or removed.
    std::wstring Folder() const { return InDataFolder(folderName); }
    std::wstring Path() const { return InDataFolder(folderName + std::wstring(L"\\Config")); }

    Handle Open(FileDisposition disposition) const {
        if (disposition != FileDisposition::kOpenExisting && !IsFolder(Folder())) CreateFolder(Folder());
        return OpenFileForMode(Path(), {FileAccess::kAll, disposition});
    }

    void Remove() const {
        RemoveFile(Path());
        RemoveFolder(Folder());
    }
};

constexpr RecordFile kFirmwareRecord{L"FW"};
constexpr RecordFile kCachingRecord{L"TARVO"};

std::optional<std::string> ReadText(HANDLE file) {
    const auto content = ReadWholeFile(file);
    if (!content) return std::nullopt;
    return ByteView(*content).Text();
}

std::optional<Json::Value> ParseRecord(const LogSite& site, const std::string& text) {
    auto record = ParseJson(text);
    if (record && record->size() > 0) return record;
    LOG_AT(site, kLogError, (record ? L"Fail to parsing 3rd data_2" : L"Fail to parsing 3rd data_1"));
    return std::nullopt;
}

bool SeekFile(HANDLE file, int64_t distance, DWORD origin) {
    return SetFilePointerEx(file, {.QuadPart = distance}, nullptr, origin);
}

void WriteRecord(const LogSite& site, HANDLE file, const Json::Value& record) {
    if (SeekFile(file, 0, FILE_BEGIN) && WriteAll(file, ByteView::Of(WriteJson(record))) && SetEndOfFile(file)) return;
    LOG_AT(site, kLogError, L"Failed to write the R2 data to file");
}

Json::Value NewEntry(const std::string& serialNumber, const std::string& targetVersion) {
    Json::Value entry;
    entry["SN"] = serialNumber;
    entry["TARGETVER"] = targetVersion;
    return entry;
}

Handle OpenOrLog(const LogSite& site, const RecordFile& record, FileDisposition disposition, const wchar_t* failure) {
    Handle file = record.Open(disposition);
    const DWORD error = GetLastError();
    if (!file) LOG_AT(site, kLogError, failure << L", path: " << record.Path() << L", error: " << error);
    return file;
}

std::optional<std::string> ReadFirmwareText(const LogSite& site, HANDLE file) {
    auto text = ReadText(file);
    if (!text) LOG_AT(site, kLogError, L"Fail to ReadFile 3rd Data, error: " << GetLastError());
    return text;
}

std::optional<Json::Value> LoadFirmwareRecord(const LogSite& site) {
    if (!PathExists(kFirmwareRecord.Path())) return std::nullopt;
    const Handle file = OpenOrLog(site, kFirmwareRecord, FileDisposition::kOpenExisting, L"Failed to open the file");
    const auto text = file ? ReadFirmwareText(site, file.get()) : std::nullopt;
    return text ? ParseRecord(site, *text) : std::nullopt;
}

std::optional<Json::Value> LoadCachingRecord(const LogSite& site) {
    const Handle file = OpenOrLog(site, kCachingRecord, FileDisposition::kOpenExisting, L"Failed to open the path");
    if (!file) return std::nullopt;
    if (const auto text = ReadText(file.get())) return ParseRecord(site, *text);
    LOG_AT(site, kLogError, L"Fail to ReadFile 3rd Data");
    return std::nullopt;
}

}  // namespace

void VersionManager::CreateFWUpdateT3File(std::string serialNumber, std::string targetVersion, uint32_t counter) {
    const auto create = [&] { _CreateFWUpdateT3FileImp(serialNumber, targetVersion, counter); };
    Guard(LOG_SITE, create, kUnexpectedJson);
}

void VersionManager::_CreateFWUpdateT3FileImp(const std::string& serialNumber, const std::string& targetVersion,
                                              uint32_t counter) {
    const Handle file = kFirmwareRecord.Open(FileDisposition::kOpenAlways);
    const auto text = file ? ReadFirmwareText(LOG_SITE, file.get()) : std::nullopt;
    if (!text) return;
    auto record = text->empty() ? Json::Value(Json::arrayValue) : ParseRecord(LOG_SITE, *text);
    if (!record) return;
    record->append(NewEntry(serialNumber, targetVersion))["POC"] = counter;
    WriteRecord(LOG_SITE, file.get(), *record);
}

void VersionManager::CheckFWUpdateT3File(std::string serialNumber, std::string firmware, uint32_t counter) {
    Guard(LOG_SITE, [&] { _CheckFWUpdateT3FileImp(serialNumber, firmware, counter); });
}

void VersionManager::_CheckFWUpdateT3FileImp(const std::string& serialNumber, const std::string& firmware,
                                             uint32_t counter) {
    const auto record = LoadFirmwareRecord(LOG_SITE);
    if (!record) return;
    for (Json::ArrayIndex index = 0; index < record->size(); ++index) {
        const Json::Value& entry = (*record)[index];
        if (entry["SN"].asString() != serialNumber || entry["POC"].asUInt() >= counter) continue;

        UpdateResultInfo result{.serialNumber = AnsiToWide(serialNumber),
                                .firmwareVersion = AnsiToWide(firmware),
                                .targetVersion = AnsiToWide(entry["TARGETVER"].asString()),
                                .moduleName = AnsiToWide(kFirmwareFunction),
                                .kind = kUpdateOfFirmware};
        if (result.firmwareVersion != result.targetVersion) result.code = kFirmwareNotRunning;
        _Report(result);
    }
}

void VersionManager::DeleteFWUpdateT3File() {
    Guard(LOG_SITE, [] { kFirmwareRecord.Remove(); });
}

void VersionManager::CreateTARVOT3File(std::string serialNumber, std::string targetVersion, uint8_t state) {
    const auto create = [&] { _CreateTARVOT3FileImp(serialNumber, targetVersion, state); };
    Guard(LOG_SITE, create, kUnexpectedJson);
}

void VersionManager::_CreateTARVOT3FileImp(const std::string& serialNumber, const std::string& targetVersion,
                                           uint8_t state) {
    const Handle file = OpenOrLog(LOG_SITE, kCachingRecord, FileDisposition::kCreateAlways, L"Failed to open the path");
    if (!file) return;
    Json::Value record = NewEntry(serialNumber, targetVersion);
    record["TARVOSTATE"] = state;
    WriteRecord(LOG_SITE, file.get(), record);
}

void VersionManager::CheckTARVOT3File(std::string serialNumber, std::string targetVersion, uint8_t type) {
    const auto check = [&] { _CheckTARVOT3FileImp(serialNumber, targetVersion, type); };
    Guard(LOG_SITE, check, kUnexpectedJson);
}

void VersionManager::_CheckTARVOT3FileImp(const std::string& serialNumber, const std::string& targetVersion,
                                          uint8_t type) {
    if (type == kRecorded) return CreateTARVOT3File(serialNumber, targetVersion, kRecorded);

    const auto record = LoadCachingRecord(LOG_SITE);
    if (!record) return;
    const std::string storedSerial = (*record)["SN"].asString();
    const std::string storedTarget = (*record)["TARGETVER"].asString();
    const auto state = static_cast<uint8_t>((*record)["TARVOSTATE"].asUInt());
    if (state == kRecorded && type == kAdvanced) return CreateTARVOT3File(storedSerial, storedTarget, kAdvanced);

    const bool ended = state == kAdvanced || (state == kRecorded && type == kEndedBeforeAdvancing);
    if (!ended) return;
    const UpdateResultInfo result{.serialNumber = AnsiToWide(storedSerial),
                                  .targetVersion = AnsiToWide(storedTarget),
                                  .moduleName = AnsiToWide(kCachingFunction),
                                  .kind = kUpdateOfCaching,
                                  .code = static_cast<int8_t>(type)};
    if (_Report(result)) DeleteTARVOT3File();
}

void VersionManager::DeleteTARVOT3File() {
    Guard(LOG_SITE, [] { kCachingRecord.Remove(); });
}

}  // namespace ostrivan
