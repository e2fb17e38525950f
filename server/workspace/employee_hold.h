#pragma once
// Employee rows held by a write until its transaction ends. Every write of payment rows checks
// that their employee is of the session's group and then writes; a move of the employee to
// another group committed between the two would leave the row written into the other group's
// view. Held first, the rows make a move wait for the write (and count the rows it takes after
// it), or the move has committed before and the checks that follow see it.
#include <string>
#include <vector>

#include "db/connection.h"

namespace workspace {

// The employees with these codes (blank ones left out), held in the codes' order, so that two
// writes holding the same employees never wait for each other.
void holdEmployees(db::Connection& connection, std::vector<std::string> codes);

// Every employee of the group, for a write over the whole group (a month copy or delete).
void holdGroupEmployees(db::Connection& connection, const std::string& group);

}  // namespace workspace
