#pragma once
// Undoing a delete from the change history: the rows its record kept (workspace/kept_rows.h)
// are written back as they were, in one transaction with a record of their own, while their
// month is open and nothing has taken their place.
#include "web/call.h"

namespace history {

// POST /api/history/restore {"id"}: the confirmation naming what comes back; nothing changes.
// Every refusal of the restore itself is given here already.
void askToRestore(web::Call& call);
// POST /api/history/restore/confirmed {"id"}: writes the rows back.
void restoreRecord(web::Call& call);

namespace texts {
inline constexpr const char* kNothingKept = "รายการนี้ไม่มีข้อมูลที่กู้คืนได้";
inline constexpr const char* kRestoredAlready = "ข้อมูลของรายการนี้กู้คืนไปแล้ว";
inline constexpr const char* kRestored = "กู้คืนข้อมูลแล้ว ";
}  // namespace texts

}  // namespace history
