// The history database: one row for each drive, quantity and minute. Rows are never changed or removed.
//
// The monitoring thread and the command thread share the one connection, which SQLite serialises. Only the command
// thread opens and closes it, and it closes it only while the monitoring thread is stopped. While the database is
// closed, every operation fails with a log line.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "features/dashboard/disk_key.h"
#include "features/dashboard/hist_record.h"

struct sqlite3;

namespace ostrivan {

class HistDB {
public:
    // Stores the rows that are added during its life together. On its own, each row has SQLite create, write and delete
    // a journal file, 22 times a minute for each drive.
    class Transaction {
    public:
        explicit Transaction(HistDB& history);
        Transaction(const Transaction&) = delete;
        ~Transaction();

    private:
        sqlite3* connection_;  // null when no transaction could be begun
    };

    HistDB() = default;
    HistDB(const HistDB&) = delete;
    ~HistDB() { Close(); }

    // Opens or creates the file. Not while it is open.
    bool Init();
    bool IsOpen() const { return connection_ != nullptr; }
    void Close();

    void Add(const DiskKey& disk, const HistRecord& record);

    // Appends the rows of these minutes, both included, in the order of their insertion and cut to whole numbers.
    bool GetRecords(const std::string& serialNumber, const std::string& modelName, uint64_t firstMinute,
                    uint64_t lastMinute, int32_t type, std::vector<HistRecord>& records) const;
    // False when there is no such row.
    bool FindRange(const std::string& serialNumber, const std::string& modelName, int32_t type, int64_t& firstMinute,
                   int64_t& lastMinute) const;

private:
    static bool CreateTables(sqlite3* connection);
    void AddDeviceIfNotFound(const DiskKey& disk);

    std::atomic<sqlite3*> connection_ = nullptr;
    std::atomic<bool> hasHighTempCount_ = true;  // the table of an earlier release lacks that column
};

}  // namespace ostrivan
