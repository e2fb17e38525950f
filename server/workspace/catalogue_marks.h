#pragma once
// The catalogue's marks for the tax forms, read once per list: a few dozen rows.
#include <map>
#include <string>

#include "app/tax_mark.h"
#include "db/connection.h"

namespace workspace {

// Each item's mark as the forms read it, by its code.
std::map<std::string, app::TaxMark> catalogueMarks(db::Connection& connection);

}  // namespace workspace
