#include "db/date_column.h"

namespace db {

Value dateColumnValue(Engine engine, const DateTime& time) {
    const DateTime day{time.year, time.month, time.day, 0, 0, 0};
    if (engine == Engine::SQLite) return day.toIso().substr(0, 10);
    return day;
}

}  // namespace db
