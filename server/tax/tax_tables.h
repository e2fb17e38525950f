#pragma once
// The dated tables of the tax year: the rates (taxbands) and the expense deduction and the
// allowances with their caps (taxparams), each set of rows standing from its first tax year
// until a later set; and the employees' declarations (taxprofile) by year.
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "tax/withholding_method.h"

namespace tax {

// The statements behind the figures of a year (:taxyear) and the group's declarations
// (:taxyear, :groupdata).
std::string bandsStatement();
std::string parametersStatement();
std::string profilesStatement();

// The figures that stand for the Gregorian `year`: the rows of the latest first year not after
// it; nullopt when the tables hold none that early (or lack a row the method needs).
std::optional<TaxParameters> taxParameters(db::Connection& connection, int year);

// "2015 2019": birth years as the profile keeps them, any blanks or commas between.
std::vector<int> birthYears(const std::string& text);

struct StoredProfile {
    std::string code;
    TaxProfile profile;
    int64_t rowver = 0;
};

// The declarations of the group's employees for the year, by code.
std::vector<StoredProfile> groupProfiles(db::Connection& connection, const std::string& group,
                                         int year);

}  // namespace tax
