#include "bench/bare_work.h"

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {

BareDatabase::BareDatabase(const std::filesystem::path& file, bool writable) {
    const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string() + ": " + sqlite3_errmsg(db_));
    // The server writes to the same file meanwhile.
    sqlite3_busy_timeout(db_, 10000);
}

BareDatabase::~BareDatabase() {
    sqlite3_close(db_);
}

sqlite3_stmt* BareDatabase::prepare(const std::string& sql, const std::string& group,
                                    const db::Params& params) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":groupdata"),
                      group.c_str(), -1, SQLITE_TRANSIENT);
    for (const auto& [name, value] : params)
        sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, (":" + name).c_str()),
                          std::get<std::string>(value).c_str(), -1, SQLITE_TRANSIENT);
    return statement;
}

size_t BareDatabase::stepAll(const std::string& sql, const std::string& group,
                             const db::Params& params) {
    sqlite3_stmt* statement = prepare(sql, group, params);
    size_t rows = 0;
    size_t bytes = 0;  // kept, so that the reads are not optimised away
    int columns = sqlite3_column_count(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    bytes += sqlite3_column_int64(statement, c) & 1;
                    break;
                case SQLITE_FLOAT:
                    bytes += sqlite3_column_double(statement, c) > 0;
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    bytes += sqlite3_column_text(statement, c)[0];
                    bytes += sqlite3_column_bytes(statement, c);
            }
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    static volatile size_t sink;
    sink = bytes;
    return rows;
}

std::optional<std::vector<std::string>> BareDatabase::firstRow(const std::string& sql,
                                                               const std::string& group,
                                                               const db::Params& params) {
    sqlite3_stmt* statement = prepare(sql, group, params);
    std::optional<std::vector<std::string>> row;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        row.emplace();
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            row->push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(statement);
    return row;
}

int64_t BareDatabase::insertPayment(const std::string& montid, const std::string& code,
                                    const std::string& lcode, double money) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO payment (montid, code, lcode, money) VALUES (?, ?, ?, ?)",
                           -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_bind_text(statement, 1, montid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, lcode.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(statement, 4, money);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    return sqlite3_last_insert_rowid(db_);
}

void BareDatabase::execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = error ? error : "error";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

void BareDatabase::executeEach(const std::string& sql, const std::vector<db::Params>& each) {
    const bool own = sqlite3_get_autocommit(db_) != 0;
    if (own) execute("BEGIN IMMEDIATE");
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    for (const db::Params& params : each) {
        sqlite3_reset(statement);
        for (const auto& [name, value] : params)
            sqlite3_bind_text(statement,
                              sqlite3_bind_parameter_index(statement, (":" + name).c_str()),
                              std::get<std::string>(value).c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            const std::string error = sqlite3_errmsg(db_);
            sqlite3_finalize(statement);
            if (own) execute("ROLLBACK");
            throw std::runtime_error(error);
        }
    }
    sqlite3_finalize(statement);
    if (own) execute("COMMIT");
}

size_t writeWorkbook(const Grid& grid, const std::filesystem::path& folder) {
    std::filesystem::path file = folder / "bare.xlsx";
    lxw_workbook* book = workbook_new(file.c_str());
    if (!book) throw std::runtime_error("cannot create " + file.string());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "Exported Grid", nullptr);
    for (lxw_col_t c = 0; c < grid.titles.size(); ++c)
        worksheet_write_string(sheet, 1, c, grid.titles[c].c_str(), nullptr);
    lxw_row_t r = 2;
    for (const auto& row : grid.rows) {
        for (lxw_col_t c = 0; c < row.size(); ++c) {
            if (!row[c]) continue;
            if (c < grid.numbers.size() && grid.numbers[c])
                worksheet_write_number(sheet, r, c, std::strtod(row[c]->c_str(), nullptr), nullptr);
            else
                worksheet_write_string(sheet, r, c, row[c]->c_str(), nullptr);
        }
        ++r;
    }
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write the workbook");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::filesystem::remove(file);
    return bytes.str().size();
}

}  // namespace bench
