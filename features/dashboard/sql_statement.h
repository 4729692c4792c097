#pragma once

#include <memory>
#include <string>

#include <sqlite3.h>

namespace ostrivan {

// A prepared statement with its parameters ?1, ?2, ... bound. One that could not be prepared, as on a null connection,
// fails at its first step.
class SqlStatement {
public:
    template <class... Values>
    SqlStatement(sqlite3* connection, const char* text, const Values&... parameters) {
        sqlite3_stmt* prepared = nullptr;
        if (connection) sqlite3_prepare_v2(connection, text, -1, &prepared, nullptr);
        statement_.reset(prepared);
        [[maybe_unused]] int index = 0;
        if (prepared && !(... && (Bind(++index, parameters) == SQLITE_OK))) statement_.reset();
    }

    bool IsPrepared() const { return statement_ != nullptr; }

    // False after the last row, and after an error: Finished tells which.
    bool NextRow() {
        status_ = statement_ ? sqlite3_step(statement_.get()) : SQLITE_MISUSE;
        return status_ == SQLITE_ROW;
    }
    bool Finished() const { return status_ == SQLITE_DONE; }
    // For a statement that yields no rows.
    bool Run() { return !NextRow() && Finished(); }

    int ColumnCount() const { return sqlite3_column_count(statement_.get()); }
    bool IsNull(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }
    double Number(int column) const { return sqlite3_column_double(statement_.get(), column); }

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };

    int Bind(int index, int32_t value) { return sqlite3_bind_int(statement_.get(), index, value); }
    int Bind(int index, double value) { return sqlite3_bind_double(statement_.get(), index, value); }
    int Bind(int index, const std::string& text) {
        return sqlite3_bind_text(statement_.get(), index, text.c_str(), -1, SQLITE_TRANSIENT);
    }

    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
    int status_ = SQLITE_OK;
};

}  // namespace ostrivan
