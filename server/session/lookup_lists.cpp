#include "session/lookup_lists.h"

namespace session {
namespace {

LookupList read(db::Connection& connection, const std::string& table, const char* codeColumn,
                const char* nameColumn) {
    LookupList list;
    for (const auto& row : connection.query("select * from " + table).rows)
        list.push_back(
            {row.textOrNull(codeColumn).value_or(""), row.textOrNull(nameColumn).value_or("")});
    return list;
}

}  // namespace

LookupList positions(db::Connection& connection) {
    return read(connection, "SRposition", "pcode", "pname");
}

LookupList departments(db::Connection& connection) {
    return read(connection, "mdep", "DEPCODE", "DEPNAME");
}

LookupList dataGroups(db::Connection& connection) {
    return read(connection, "SRgroup", "gcode", "gname");
}

}  // namespace session
