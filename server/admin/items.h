#pragma once
// The demo item catalogue (datalist): income items 101..130, the neutral item 200 and
// deduction items 201..250.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace admin {

struct Item {
    std::string code;          // lcode
    int group;                 // lcase
    std::string name;          // lname
    std::string abbreviation;  // lsname, the export's column title
    // taxmark: the funds' contributions that the withholding certificate lists; none: the
    // item's kind decides.
    std::optional<std::string_view> taxMark;
};

// Item groups (lcase).
inline constexpr int kNeutralItems = 0;
inline constexpr int kIncomeItems = 1;
inline constexpr int kTaxAndFunds = 2;
inline constexpr int kLoansAndSavings = 3;
inline constexpr int kOtherDeductions = 4;

std::vector<Item> catalogue();

}  // namespace admin
