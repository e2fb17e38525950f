#pragma once
// The work a call cannot avoid, done directly: the list's statement through SQLite's C API,
// and the export's cells through libxlsxwriter.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace bench {

// The personnel list's statement as the server runs it (workspace/personnel_list.cpp and its
// filter): keep the two in step. With a name filter it takes :pattern.
std::string personnelStatement(bool nameFilter);

class BareDatabase {
  public:
    explicit BareDatabase(const std::filesystem::path& file);  // read-only
    ~BareDatabase();
    BareDatabase(const BareDatabase&) = delete;
    BareDatabase& operator=(const BareDatabase&) = delete;

    // Prepares and steps through every row, reading every column as its type; gives the rows.
    size_t stepAll(const std::string& sql, const std::string& group,
                   const std::optional<std::string>& pattern = std::nullopt);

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
