#pragma once
// Statement parameters bound to an ODBC statement. The driver reads the buffers only when the
// statement runs, so they live here, unmoved, until then.
#include <string>
#include <vector>

#include "db/odbc_handle.h"
#include "db/value.h"

namespace db {

class OdbcParameters {
public:
    OdbcParameters(const OdbcHandle& statement, const std::vector<const Value*>& values);
    OdbcParameters(const OdbcParameters&) = delete;
    OdbcParameters& operator=(const OdbcParameters&) = delete;

private:
    struct Slot {
        std::u16string text;
        std::string decimal;
        SQL_TIMESTAMP_STRUCT timestamp{};
        SQLBIGINT integer = 0;
        unsigned char bit = 0;
        SQLLEN indicator = 0;
    };

    void bind(SQLUSMALLINT number, const Value& value, Slot& slot);

    const OdbcHandle& statement_;
    std::vector<Slot> slots_;
};

}  // namespace db
