#pragma once
// The work a call cannot avoid, done directly: the list's statement through SQLite's C API,
// and the export's cells through libxlsxwriter.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db/value.h"

struct sqlite3;

namespace bench {

class BareDatabase {
  public:
    explicit BareDatabase(const std::filesystem::path& file);  // read-only
    ~BareDatabase();
    BareDatabase(const BareDatabase&) = delete;
    BareDatabase& operator=(const BareDatabase&) = delete;

    // Prepares and steps through every row, reading every column as its type; gives the rows.
    // Binds :groupdata and the given text parameters.
    size_t stepAll(const std::string& sql, const std::string& group, const db::Params& params = {});

  private:
    sqlite3* db_ = nullptr;
};

struct Grid {
    std::vector<std::string> titles;
    std::vector<std::vector<std::optional<std::string>>> rows;  // by row, then column
};

// The export's workbook written straight from strings (heading, titles, cells), read back
// into memory as the server must; gives its size.
size_t writeWorkbook(const Grid& grid, const std::filesystem::path& folder);

}  // namespace bench
