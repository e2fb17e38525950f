#pragma once
// Statement parameters bound to an ODBC statement. The driver reads the buffers when the
// statement runs, so they live here, unmoved, for as long as the statement.
//
// A parameter keeps its binding from one run to the next while its type and buffer stay the
// same; only the data and the length change. FreeTDS prepares a statement again after any
// SQLBindParameter, and SQL Server caches a plan per set of declared types, so declared sizes
// are fixed (nvarchar(4000), varbinary(8000) below those lengths) and a NULL keeps the type
// that the parameter had.
#include <string>
#include <vector>

#include "db/odbc_handle.h"
#include "db/value.h"

namespace db {

class OdbcParameters {
  public:
    explicit OdbcParameters(const OdbcHandle& statement) : statement_(statement) {}
    OdbcParameters(const OdbcParameters&) = delete;
    OdbcParameters& operator=(const OdbcParameters&) = delete;

    // One value per marker; values held by reference (blobs) must outlive the run.
    void bind(const std::vector<const Value*>& values);

  private:
    struct Binding {
        SQLSMALLINT cType = 0;  // 0: not bound yet
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        const void* data = nullptr;
        bool operator==(const Binding&) const = default;
    };
    struct Slot {
        std::u16string text;
        std::string narrow;  // text of ASCII alone
        std::string decimal;
        SQL_TIMESTAMP_STRUCT timestamp{};
        SQLBIGINT integer = 0;
        unsigned char bit = 0;
        SQLLEN indicator = 0;
        Binding bound;
    };

    void bind(SQLUSMALLINT number, const Value& value, Slot& slot);
    void bindAs(SQLUSMALLINT number, Slot& slot, const Binding& binding, SQLLEN indicator);

    const OdbcHandle& statement_;
    std::vector<Slot> slots_;  // sized once, at the first run: the driver holds their addresses
};

}  // namespace db
