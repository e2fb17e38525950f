#pragma once
// The month's bank transfer list: each employee of the group with payment rows in the month,
// the net pay of the monthly pivot (income items less deductions, whatever their code), and
// whether the bank can be given it. A file for the bank is made only of payable rows, and only
// once every other row is mended or left out by the clerk.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/month_key.h"
#include "db/connection.h"
#include "db/money.h"
#include "workspace/closed_months.h"

namespace documents {

// In the order the list shows them: the problems that stop the files first, then the payable
// rows, then the rows that are never paid.
enum class TransferState { NoAccount, BadAccount, Payable, NotPositive };

struct TransferRow {
    std::string code;
    std::string name;
    std::optional<std::string> banknumber;  // as stored
    std::string account;                    // its digits alone
    db::Money net;
    TransferState state = TransferState::Payable;
};

// The account number as the bank takes it: blanks and dashes dropped.
std::string accountDigits(std::string_view banknumber);

// The account as a signer reads it: ten digits grouped as the banks print them (123-4-56789-0);
// any other number stays as it is.
std::string groupedAccount(std::string_view digits);

// The row's state from its stored account number and its net pay.
TransferState transferState(const std::optional<std::string>& banknumber, db::Money net);

// The Thai words of a state for the list's problem column; empty for a payable row.
std::string transferProblemText(TransferState state);

// The group's month, in the list's order (state, then code), of the month's register.
std::vector<TransferRow> transferRows(db::Connection& connection, const std::string& group,
                                      const app::MonthKey& montid,
                                      const std::string& employees = workspace::kLiveEmployees);

// The rows the files are made of: the payable ones not left out. Throws TransferBlocked when a
// row with a problem is neither mended nor left out.
struct TransferBlocked {
    std::vector<const TransferRow*> rows;
};
std::vector<const TransferRow*> payableRows(const std::vector<TransferRow>& rows,
                                            const std::set<std::string>& leftOut);

// The bank's bulk transfer file: UTF-8, one line per payment "account,amount,name,code" (the
// amount with two decimals, the name quoted where it must be), then "count,total".
std::string transferCsv(const std::vector<const TransferRow*>& rows);

}  // namespace documents
