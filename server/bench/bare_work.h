#pragma once
// The work a call cannot avoid, done directly: the lists' statements through SQLite's C API,
// and the export's cells through libxlsxwriter.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

class BareDatabase {
  public:
    explicit BareDatabase(const std::filesystem::path& file, bool writable = false);
    ~BareDatabase();
    BareDatabase(const BareDatabase&) = delete;
    BareDatabase& operator=(const BareDatabase&) = delete;

    // Prepares and steps through every row, reading every column as its type; gives the rows.
    // Binds :groupdata and the given text parameters.
    size_t stepAll(const std::string& sql, const std::string& group, const db::Params& params = {});

    // The first row's columns as text (NULL as empty), or nothing without a row.
    std::optional<std::vector<std::string>> firstRow(const std::string& sql,
                                                     const std::string& group = {},
                                                     const db::Params& params = {});

    // One payment row, as a single statement commits it; gives its id.
    int64_t insertPayment(const std::string& montid, const std::string& code,
                          const std::string& lcode, double money);
    // A statement without parameters or rows (clearing up after the timed writes).
    void execute(const std::string& sql);
    // A write run once for each set of text parameters, all in one transaction (the one open, if
    // any).
    void executeEach(const std::string& sql, const std::vector<db::Params>& each);

  private:
    sqlite3_stmt* prepare(const std::string& sql, const std::string& group,
                          const db::Params& params);

    sqlite3* db_ = nullptr;
};

struct Grid {
    std::vector<std::string> titles;
    std::vector<std::vector<std::optional<std::string>>> rows;  // by row, then column
    std::vector<bool> numbers;  // by column: written as a number (amounts), else as text
};

// The export's workbook written straight from strings (heading, titles, cells), read back
// into memory as the server must; gives its size.
size_t writeWorkbook(const Grid& grid, const std::filesystem::path& folder);

}  // namespace bench
