#include "admin/statistics.h"

#include "admin/schema.h"

namespace admin {

void refreshStatistics(db::Connection& connection) {
    for (std::string_view table : existingTables(connection))
        connection.execute(connection.dialect().statisticsStatement(std::string(table)));
}

}  // namespace admin
