#pragma once
// Optimistic concurrency for every row a screen changes: a list row carries its version
// (`rowver`), a save or delete names the version its edit started from, and the write happens
// only while the stored row still has that version (and raises it). Two clerks saving the same
// row at once: one is written, the other is refused and keeps what was typed.
#include <cstdint>

#include "web/call.h"

namespace web {

inline constexpr const char* kRowVersionField = "rowver";
inline constexpr const char* kChangedElsewhere = "ข้อมูลนี้ถูกผู้อื่นแก้ไขไปแล้ว กรุณาเรียกข้อมูลใหม่ก่อนแก้ไขอีกครั้ง";

// The version the browser started from; a change of a stored row must name one (400 otherwise).
int64_t rowVersion(const Call& call);

// The warning box that someone else changed the row; nothing is written.
[[noreturn]] void refuseChangedElsewhere(Call& call);

}  // namespace web
