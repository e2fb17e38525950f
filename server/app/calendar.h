#pragma once
// Conversions between Buddhist-era (BE) and Gregorian (CE) years, month keys and Thai month
// names. A four-digit year above 2400 is taken as Buddhist, one below as Gregorian; where 2400
// itself falls differs between the helpers, and callers rely on that.
#include <stdexcept>
#include <string>

namespace calendar {

// Raised when the characters a helper reads as a number are not a whole number.
class ConversionError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// "yyyymm" in either era -> month key with a Gregorian year ("256606" -> "202306").
std::string NormalizeMonthKey(std::string yearMonth);
// "yyyy..." -> the year in the other era ("2566" -> "2023", "2023" -> "2566", "2400" -> "2943").
std::string SwapEraYear(std::string year);
// "yyyy..." -> the year in the Buddhist era ("2023" -> "2566"; 2400 and above stay).
std::string ToBuddhistYear(std::string year);
// "yyyymm" -> Thai month name, or empty text for a month outside 1..12. The payslip's and the
// summary's own text: July is written "กรกฏาคม" there, as those templates have always had it.
std::string ThaiMonthName(std::string yearMonth);
// The month's name as the Royal Institute writes it ("กรกฎาคม"), for the forms the ledger lays
// out itself (the transfer list, the withholding forms); month 1..12, else empty text.
std::string monthNameOnForms(int month);
// "202701" -> "01/2570": a month key as the month pickers show it; text that is no month key
// stays as it is.
std::string shownMonth(std::string montid);

}  // namespace calendar
