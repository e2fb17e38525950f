#pragma once
// Changes to the item catalogue: the catalogue administrator's save and delete.
#include "web/call.h"

namespace ledger {

// POST /api/catalogue/save {"key": lcode or null, "values": {lcode, lcase, lname, lsname, cstat,
// taxmark}} -> {"row"}. The database alone judges the values: its errors come back as error
// boxes; a tax mark must be one of the stored words (app/tax_mark.h), or null for the kind's.
void saveCatalogueItem(web::Call& call);
// POST /api/catalogue/delete/confirmed {"key"}. An item with payment rows in a month closed in
// the books keeps its code and is not deleted.
void deleteCatalogueItem(web::Call& call);

namespace texts {
inline constexpr const char* kItemGone = "ไม่พบรายการนี้";
inline constexpr const char* kDeleteClosed = "ลบรายการนี้ไม่ได้";
inline constexpr const char* kRecodeClosed = "เปลี่ยนรหัสรายการนี้ไม่ได้";
}  // namespace texts

}  // namespace ledger
