#pragma once
// The work a call cannot avoid, done directly: the lists' statements and the payment insert
// through SQLite's C API, and the export's cells through libxlsxwriter.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace bench {

// The personnel list's statement as the server runs it (workspace/personnel_list.cpp and its
// filter): keep the two in step. With a name filter it takes :pattern.
std::string personnelStatement(bool nameFilter);

// The payment lists' statements as the server runs them (ledger/person_rows.cpp with the
// kind's condition, ledger/item_rows.cpp): keep them in step. The person list takes :code and
// :montid, the item list :groupdata, :montid and :lcode.
std::string personPaymentStatement(bool income);
std::string itemPaymentStatement();

using Bindings = std::vector<std::pair<std::string, std::string>>;

class BareDatabase {
  public:
    explicit BareDatabase(const std::filesystem::path& file, bool writable = false);
    ~BareDatabase();
    BareDatabase(const BareDatabase&) = delete;
    BareDatabase& operator=(const BareDatabase&) = delete;

    // Prepares and steps through every row, reading every column as its type; gives the rows.
    size_t stepAll(const std::string& sql, const std::string& group,
                   const std::optional<std::string>& pattern = std::nullopt);
    // The same with texts bound by name.
    size_t stepAll(const std::string& sql, const Bindings& params);

    // The first row's columns as text (NULL as empty), or nothing without a row.
    std::optional<std::vector<std::string>> firstRow(const std::string& sql,
                                                     const Bindings& params = {});

    // One payment row, as a single statement commits it; gives its id.
    int64_t insertPayment(const std::string& montid, const std::string& code,
                          const std::string& lcode, double money);
    // A statement without parameters or rows (clearing up after the timed writes).
    void execute(const std::string& sql);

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
