// One kind of record for every disk, by disk index. Records are written and copied under the table's lock, so a copy
// is never torn.
#pragma once

#include <map>
#include <utility>

#include "service/disk_info/manager/guarded.h"

namespace ostrivan {

template <typename Record>
class RecordTable {
public:
    void Clear() { records_.Lock()->clear(); }

    void Store(Record record) {
        Store(std::move(record), [](Record&, const Record&) {});
    }

    // `carryOver(record, previous)` runs under the same hold of the lock as the replacement, so no concurrent change
    // of the previous record is lost.
    template <typename CarryOver>
    void Store(Record record, CarryOver carryOver) {
        const int disk = record.diskIndex;
        const auto records = records_.Lock();
        if (const auto previous = records->find(disk); previous != records->end()) {
            carryOver(record, previous->second);
        }
        records->insert_or_assign(disk, std::move(record));
    }

    // Runs `action` on the disk's stored record, if it has one.
    template <typename Action>
    void With(int disk, Action action) {
        const auto records = records_.Lock();
        if (const auto found = records->find(disk); found != records->end()) {
            action(found->second);
        }
    }

    // Null when the disk has no record.
    Record* NewCopy(int disk) {
        Record* copy = nullptr;
        With(disk, [&](const Record& stored) { copy = new Record(stored); });
        return copy;
    }

private:
    Guarded<std::map<int, Record>> records_;
};

}  // namespace ostrivan
