/*
 * Gives the report tests exact amounts, in-memory data sets, template paths and a fixed run time,
 * so that their results do not depend on a database or the clock.
 */
#pragma once
// Small data for the report tests: data sets built from literal rows.
#include <filesystem>
#include <initializer_list>
#include <string>

#include "documents/report/report.h"

namespace test {

inline db::Value money(const char* amount) {
    return db::Money::parse(amount);
}

// List the cells of a row in the order of fields; both lists are stored as given.
inline documents::DataSet dataSet(std::vector<std::string> fields,
                                  std::vector<std::vector<db::Value>> rows) {
    documents::DataSet set;
    set.fields = std::move(fields);
    set.rows = std::move(rows);
    return set;
}

inline std::filesystem::path testTemplate(const std::string& name) {
    return std::filesystem::path(SALARY_TEST_TEMPLATES) / name;
}

inline std::filesystem::path shippedTemplate(const std::string& name) {
    return std::filesystem::path(SALARY_SHIPPED_TEMPLATES) / name;
}

// 14 December 2569 (Buddhist era), 09:30:05.
inline db::DateTime runTime() {
    return {2026, 12, 14, 9, 30, 5};
}

}  // namespace test
