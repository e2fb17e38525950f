#pragma once
// The review's rows as the list and its export carry them.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "review/month_review.h"
#include "review/month_totals.h"
#include "workspace/grid_export.h"

namespace review {

// The list's fields with the export's titles, in the grid's order.
const std::vector<workspace::ExportColumn>& reviewColumns();

// The fields' names as a JSON array, the long lists' "fields".
std::string reviewFieldNames();

// One row's values as a JSON array in the fields' order, appended to `out`: amounts as exact
// decimal strings, a month without rows as nulls.
void appendRowValues(std::string& out, const ReviewRow& row);

// The same row as an object, as the export takes it.
nlohmann::json rowObject(const ReviewRow& row);

nlohmann::json totalJson(const MonthTotal& total);

}  // namespace review
