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

// The fields' names, in the grid's order.
const std::vector<std::string>& reviewFields();

// One row's values in the fields' order: a month without rows as nulls.
std::vector<db::Value> rowValues(const ReviewRow& row);

nlohmann::json totalJson(const MonthTotal& total);

}  // namespace review
