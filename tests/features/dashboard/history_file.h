// The dashboard's database, through a connection of the test's own.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "common/folders.h"
#include "common/owned.h"
#include "common/text.h"

namespace ostrivan::test {

inline std::wstring InDataFolder(const wchar_t* name) {
    return GetDataFolder() + L"\\" + name;
}

// Runs statements and gives their rows, with "|" between the values. Throws for an error.
inline std::vector<std::string> HistorySql(const std::string& statements) {
    sqlite3* connection = nullptr;
    const ScopeExit close([&] { sqlite3_close(connection); });
    sqlite3_open(WideToUtf8(InDataFolder(L"Hist.dat")).c_str(), &connection);

    const auto addRow = [](void* rows, int count, char** values, char**) {
        std::string& row = static_cast<std::vector<std::string>*>(rows)->emplace_back();
        for (int i = 0; i < count; ++i) row.append(i ? "|" : "").append(values[i] ? values[i] : "NULL");
        return 0;
    };
    std::vector<std::string> rows;
    if (sqlite3_exec(connection, statements.c_str(), addRow, &rows, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(connection));
    }
    return rows;
}

}  // namespace ostrivan::test
