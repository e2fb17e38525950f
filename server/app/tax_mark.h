#pragma once
// What an item of the catalogue is to the tax forms: assessable income under section 40(1), a
// contribution that the withholding certificate lists (the government pension and permanent
// employees' funds, a provident fund, social security), or neither. Kept in datalist.taxmark;
// an item without a mark is what its kind makes it: an income item is 40(1) income, any other
// item nothing. The tax withheld itself is item 206.
#include <optional>
#include <string>
#include <string_view>

namespace app {

enum class TaxMark { None, Income, PensionFund, ProvidentFund, SocialSecurity };

// The stored words: "none", "income", "pension", "provident", "social".
std::string_view taxMarkText(TaxMark mark);
// The mark of a stored word; nullopt for any other text.
std::optional<TaxMark> taxMarkOf(std::string_view text);

// The item's mark as the forms read it: the stored one, else the one its code's kind gives
// (codes of the income half: Income). A code that is no number has no kind: None.
TaxMark effectiveTaxMark(std::string_view lcode, const std::optional<std::string>& stored);

}  // namespace app
