#pragma once
// The session's three small lookup lists that the personnel record's boxes choose from.
#include "db/connection.h"

namespace session {

struct LookupItem {
    std::string code;
    std::string name;
};
using LookupList = std::vector<LookupItem>;

LookupList positions(db::Connection& connection);    // SRposition: pcode, pname
LookupList departments(db::Connection& connection);  // mdep: DEPCODE, DEPNAME
LookupList dataGroups(db::Connection& connection);   // SRgroup: gcode, gname

}  // namespace session
