#include "tax/certificate_numbers.h"

#include <set>

namespace tax {

std::map<std::string, int64_t> certificateNumbers(db::Connection& connection, int year) {
    std::map<std::string, int64_t> numbers;
    connection.forEach("SELECT code, certno FROM taxcert WHERE taxyear = :taxyear",
                       {{"taxyear", int64_t{year}}},
                       [&](const db::Row& row) { numbers[row.text(0)] = row.integer(1); });
    return numbers;
}

IssuedNumbers issueCertificateNumbers(db::Connection& connection, int year,
                                      const std::vector<std::string>& codes,
                                      const std::string& group) {
    const auto given = certificateNumbers(connection, year);
    int64_t next = connection
                       .query(
                           "SELECT COALESCE(MAX(certno), 0) AS n FROM taxcert "
                           "WHERE taxyear = :taxyear",
                           {{"taxyear", int64_t{year}}})
                       .rows.at(0)
                       .integer("n");
    IssuedNumbers issued;
    auto insert = connection.prepare(
        "INSERT INTO taxcert (taxyear, code, certno, groupdata) "
        "VALUES (:taxyear, :code, :certno, :groupdata)");
    std::set<std::string> fresh;
    for (const std::string& code : codes) {
        if (given.contains(code) || !fresh.insert(code).second) continue;
        ++next;
        insert.execute(
            {{"taxyear", int64_t{year}}, {"code", code}, {"certno", next}, {"groupdata", group}});
        if (issued.count++ == 0) issued.first = next;
        issued.last = next;
    }
    return issued;
}

}  // namespace tax
