#pragma once
// Brings a database made for an earlier version of the ledger up to this one. Each step adds
// what is missing and leaves what is there, so the command can run any number of times, on any
// of the three engines, and an office's own columns and rows are never touched.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"

namespace admin {

// Tables a later version added: a database of an earlier version lacks them until it is upgraded.
// The closed months, their registers and the rows kept by deletes came with the closing of paid
// months; the tax year's tables with the month's withholding.
inline constexpr std::array<std::string_view, 9> kAddedTables{
    "changelog",  "taxcert",  "loginfailures", "closedmonth", "closedemployees",
    "changekept", "taxbands", "taxparams",     "taxprofile"};

enum class UpgradeRun { Apply, Report };

// Every statement an upgrade may run on the engine, in order (for the SQL Server text's check).
std::vector<std::string> upgradeStatements(db::Engine engine);

// The steps carried out, one line each ("payment.rowver added"); empty when nothing was missing.
// Report: the steps that a run would carry out, with nothing changed (salary-admin check).
std::vector<std::string> upgradeDatabase(db::Connection& connection,
                                         UpgradeRun run = UpgradeRun::Apply);

}  // namespace admin
