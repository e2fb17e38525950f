#pragma once
// Brings a database made for an earlier version of the ledger up to this one. Each step adds
// what is missing and leaves what is there, so the command can run any number of times, on any
// of the three engines, and an office's own columns and rows are never touched.
#include <string>
#include <vector>

#include "db/connection.h"

namespace admin {

// The steps carried out, one line each ("payment.rowver added"); empty when nothing was missing.
std::vector<std::string> upgradeDatabase(db::Connection& connection);

}  // namespace admin
