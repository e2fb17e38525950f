#include "bench/bare_work.h"

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {

std::string personnelStatement(bool nameFilter) {
    std::string sql =
        "SELECT E.code, E.employid, E.name, E.salary, E.positionid, E.banknumber, E.idcard, "
        "E.dept, E.groupdata, E.status, E.types, E.icare, E.sortby, E.inserted, E.updated, "
        "E.insertBy, E.updateBy, E.sent, E.LastConnect, E.LastIp, T.tname, D.DEPNAME, S.stname, "
        "P.pname, CASE WHEN E.picture IS NULL THEN 0 ELSE 1 END AS hasPicture, "
        "CASE WHEN E.password IS NULL OR E.password = '' THEN 0 ELSE 1 END AS hasPassword "
        "FROM employees E "
        "LEFT JOIN SRtype T ON E.types = T.tcode "
        "LEFT JOIN mdep D ON E.dept = D.DEPCODE "
        "LEFT JOIN SRstatus S ON E.status = S.stcode "
        "LEFT JOIN SRposition P ON E.positionid = P.pcode "
        "WHERE E.groupdata = :groupdata";
    if (nameFilter) sql += " AND LOWER(E.name) LIKE LOWER(:pattern) ESCAPE '!'";
    return sql + " ORDER BY CASE WHEN E.code IS NULL THEN 0 ELSE 1 END, E.code";
}

BareDatabase::BareDatabase(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string() + ": " + sqlite3_errmsg(db_));
}

BareDatabase::~BareDatabase() {
    sqlite3_close(db_);
}

size_t BareDatabase::stepAll(const std::string& sql, const std::string& group,
                             const std::optional<std::string>& pattern) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":groupdata"),
                      group.c_str(), -1, SQLITE_TRANSIENT);
    if (pattern)
        sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":pattern"),
                          pattern->c_str(), -1, SQLITE_TRANSIENT);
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
        for (lxw_col_t c = 0; c < row.size(); ++c)
            if (row[c]) worksheet_write_string(sheet, r, c, row[c]->c_str(), nullptr);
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
