#pragma once
// A day for a date column. SQLite keeps dates as ISO text; the other engines take the day's
// midnight into their date columns.
#include "db/dialect.h"
#include "db/value.h"

namespace db {

// The day of `time` ("YYYY-MM-DD" on SQLite, midnight of it elsewhere).
Value dateColumnValue(Engine engine, const DateTime& time);

}  // namespace db
