#include "workspace/catalogue_marks.h"

#include "db/text.h"

namespace workspace {

std::map<std::string, app::TaxMark> catalogueMarks(db::Connection& connection) {
    std::map<std::string, app::TaxMark> marks;
    connection.forEach("SELECT lcode, taxmark FROM datalist WHERE lcode IS NOT NULL",
                       [&](const db::Row& row) {
                           const std::string lcode(db::trimmed(row.text("lcode")));
                           marks[lcode] = app::effectiveTaxMark(lcode, row.textOrNull("taxmark"));
                       });
    return marks;
}

}  // namespace workspace
