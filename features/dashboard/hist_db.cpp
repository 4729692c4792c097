#include "features/dashboard/hist_db.h"

#include <charconv>

#include "common/folders.h"
#include "common/guard.h"
#include "common/owned.h"
#include "common/text.h"
#include "features/dashboard/sql_statement.h"

namespace ostrivan {
namespace {

// SQLite keeps these texts in the file, white space included.
constexpr char kCreateDevice[] =
    "\n    CREATE TABLE IF NOT EXISTS device("
    "\n        mn TEXT(40),"
    "\n        sn TEXT(40),"
    "\n        id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT,"
    "\n        UNIQUE(mn, sn)"
    "\n    );\n    ";
constexpr char kCreateHistory[] =
    "\n    CREATE TABLE IF NOT EXISTS history("
    "\n        id            REFERENCES device(id),"
    "\n        type INTEGER,"
    "\n        min  REAL,"
    "\n        max  REAL,"
    "\n        avg  REAL,"
    "\n        std  REAL,"
    "\n        time REAL,"
    "\n        highTempCount INTEGER      "
    "\n    );\n    ";

enum Column { kId, kType, kMin, kMax, kAvg, kStd, kTime, kHighTempCount };
constexpr int kOlderColumnCount = kTime + 1;
constexpr int kColumnCount = kHighTempCount + 1;

// In every statement ?1 is the model, ?2 the serial number and ?3 the type of row.
constexpr char kInsertDevice[] = "INSERT OR IGNORE INTO device(mn, sn) VALUES (?1, ?2)";
constexpr char kInsertRow[] =
    "INSERT INTO history(id, type, min, max, avg, std, time) "
    "VALUES ((SELECT id FROM device WHERE mn IS ?1 AND sn IS ?2), ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr char kInsertRowWithCount[] =
    "INSERT INTO history(id, type, min, max, avg, std, time, highTempCount) "
    "VALUES ((SELECT id FROM device WHERE mn IS ?1 AND sn IS ?2), ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr char kSelectRows[] =
    "SELECT * FROM history WHERE id IS (SELECT id FROM device WHERE mn IS ?1 AND sn IS ?2) "
    "AND type IS ?3 AND time >= ?4 AND time <= ?5";
constexpr char kSelectRange[] =
    "SELECT min(time), max(time) FROM history WHERE id IS (SELECT id FROM device WHERE mn IS ?1 AND sn IS ?2) "
    "AND type IS ?3";

// A failure is logged as `complaint`, followed by SQLite's text in brackets when there is one.
bool Execute(const LogSite& site, sqlite3* connection, const char* statement, std::string_view complaint) {
    char* error = nullptr;
    const ScopeExit freeError([&] { sqlite3_free(error); });
    if (sqlite3_exec(connection, statement, nullptr, nullptr, &error) == SQLITE_OK) return true;
    LOG_AT(site, kLogError, (error ? std::string(complaint) + "[" + error + "]" : Trim(complaint)));
    return false;
}

// The history holds six significant digits.
double AsStored(double value) {
    constexpr int kDigits = 6;
    char text[32];
    const char* end = std::to_chars(text, std::end(text), value, std::chars_format::general, kDigits).ptr;
    std::from_chars(text, end, value);
    return value;
}

bool IsReadable(const SqlStatement& row) {
    return !row.IsNull(kId) && (row.ColumnCount() == kColumnCount || row.ColumnCount() == kOlderColumnCount);
}

HistRecord ReadRecord(const SqlStatement& row, int32_t type) {
    const auto whole = [&](Column column) { return Truncate(row.Number(column)); };
    const bool hasCount = type == kTemperatureRow && row.ColumnCount() == kColumnCount;
    return {.time = whole(kTime),
            .type = type,
            .highTempCount = hasCount ? static_cast<int32_t>(whole(kHighTempCount)) : 0,
            .min = static_cast<double>(whole(kMin)),
            .max = static_cast<double>(whole(kMax)),
            .avg = static_cast<double>(whole(kAvg)),
            .std = static_cast<double>(whole(kStd))};
}

}  // namespace

HistDB::Transaction::Transaction(HistDB& history) : connection_(history.connection_) {
    if (!SqlStatement(connection_, "BEGIN").Run()) connection_ = nullptr;
}

// A commit that fails, as it does while another program reads the file, leaves the transaction open.
HistDB::Transaction::~Transaction() {
    if (!connection_ || SqlStatement(connection_, "COMMIT").Run()) return;
    LOG_AT(LOG_SITE_AS("HistDB::Add"), kLogDebug, L"Failed to add history");
    SqlStatement(connection_, "ROLLBACK").Run();
}

bool HistDB::Init() {
    const std::wstring folder = GetDataFolder();
    const std::wstring path = folder + L"\\Hist.dat";
    sqlite3* connection = nullptr;
    ScopeExit close([&] { sqlite3_close(connection); });
    if (folder.empty() || sqlite3_open(WideToUtf8(path).c_str(), &connection) != SQLITE_OK) {
        LOG_ERROR(L"Failed to open history file[" << path << L"]");
        return false;
    }
    Execute(LOG_SITE, connection, "PRAGMA synchronous = OFF", "Failed to turn off sync ");
    if (!CreateTables(connection)) return false;

    hasHighTempCount_ = SqlStatement(connection, "SELECT highTempCount FROM history").IsPrepared();
    connection_ = connection;
    close.Dismiss();
    return true;
}

void HistDB::Close() {
    sqlite3_close(connection_.exchange(nullptr));
}

bool HistDB::CreateTables(sqlite3* connection) {
    return Execute(LOG_SITE, connection, kCreateDevice, "Failed to create device table") &&
           Execute(LOG_SITE, connection, kCreateHistory, "Failed to create history table");
}

void HistDB::AddDeviceIfNotFound(const DiskKey& disk) {
    if (!SqlStatement(connection_, kInsertDevice, disk.modelName, disk.serialNumber).Run()) {
        LOG_DEBUG(L"Failed to add device");
    }
}

void HistDB::Add(const DiskKey& disk, const HistRecord& record) {
    AddDeviceIfNotFound(disk);
    const auto insert = [&](const char* statement, auto... count) {
        return SqlStatement(connection_, statement, disk.modelName, disk.serialNumber, record.type,
                            AsStored(record.min), AsStored(record.max), AsStored(record.avg), AsStored(record.std),
                            static_cast<double>(record.time), count...)
            .Run();
    };
    const bool withCount = record.type == kTemperatureRow && hasHighTempCount_;
    const bool added = withCount ? insert(kInsertRowWithCount, record.highTempCount) : insert(kInsertRow);
    if (!added) LOG_DEBUG(L"Failed to add history");
}

bool HistDB::GetRecords(const std::string& serialNumber, const std::string& modelName, uint64_t firstMinute,
                        uint64_t lastMinute, int32_t type, std::vector<HistRecord>& records) const {
    constexpr ExceptionWording kWording{.before = L"std exception on adding temperature record details "};
    SqlStatement select(connection_, kSelectRows, modelName, serialNumber, type, static_cast<double>(firstMinute),
                        static_cast<double>(lastMinute));
    const auto appendRow = [&] { records.push_back(ReadRecord(select, type)); };
    while (select.NextRow() && IsReadable(select)) Guard(LOG_SITE_AS("callback_select_stat_vec"), appendRow, kWording);
    if (!select.Finished()) LOG_INFO(L"No history");
    return select.Finished();
}

bool HistDB::FindRange(const std::string& serialNumber, const std::string& modelName, int32_t type,
                       int64_t& firstMinute, int64_t& lastMinute) const {
    SqlStatement select(connection_, kSelectRange, modelName, serialNumber, type);
    if (!select.NextRow() || select.IsNull(0)) {
        LOG_INFO(L"No history");
        return false;
    }
    firstMinute = Truncate(select.Number(0));
    lastMinute = Truncate(select.Number(1));
    return true;
}

}  // namespace ostrivan
