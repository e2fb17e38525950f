#pragma once
// Changes to the item catalogue: the catalogue administrator's save and delete.
#include "web/call.h"

namespace ledger {

// POST /api/catalogue/save {"key": lcode or null, "values": {lcode, lcase, lname, lsname, cstat,
// taxmark}} -> {"row"}. The database alone judges the values: its errors come back as error
// boxes; a tax mark must be one of the stored words (app/tax_mark.h), or null for the kind's.
void saveCatalogueItem(web::Call& call);
// POST /api/catalogue/delete/confirmed {"key"}.
void deleteCatalogueItem(web::Call& call);

namespace texts {
inline constexpr const char* kItemGone = "ไม่พบรายการนี้";
}

}  // namespace ledger
