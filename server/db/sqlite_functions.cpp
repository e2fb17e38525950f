#include "db/sqlite_functions.h"

#include <sqlite3.h>

#include <string>

namespace db {
namespace {

// CONCAT as SQL Server and PostgreSQL have it, NULL counting as empty; SQLite only gained
// its own in 3.44, and CONCAT is the one spelling of concatenation that all engines share.
void concat(sqlite3_context* context, int argc, sqlite3_value** argv) {
    std::string result;
    for (int i = 0; i < argc; ++i) {
        if (const unsigned char* text = sqlite3_value_text(argv[i])) {
            result.append(reinterpret_cast<const char*>(text), sqlite3_value_bytes(argv[i]));
        }
    }
    sqlite3_result_text64(context, result.data(), result.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

int addSqliteFunctions(sqlite3* db) {
    const int rc = sqlite3_create_function_v2(db, "CONCAT", -1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                              nullptr, concat, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? addExactSum(db) : rc;
}

}  // namespace db
