#pragma once
// The key of a payroll month: "yyyymm" with a Gregorian year, as the tables store it. Made from
// text in either era (what the browser and the month pickers send) or from a date.
#include <compare>
#include <string>
#include <string_view>

#include "db/value.h"

namespace app {

class MonthKey {
  public:
    // "yyyymm" in either era ("256606" or "202306"); throws std::invalid_argument for anything
    // that is not six digits naming a month 01..12.
    static MonthKey parse(std::string_view text);
    static MonthKey fromDate(const db::DateTime& date);
    // The month of the empty date (30 December 1899) that a blank month picker stands for; no
    // payment row belongs to it.
    static MonthKey emptyDate() { return MonthKey("189912"); }
    bool isEmptyDate() const { return text_ == "189912"; }

    const std::string& text() const { return text_; }
    int year() const;
    int month() const;

    auto operator<=>(const MonthKey&) const = default;

  private:
    explicit MonthKey(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace app
