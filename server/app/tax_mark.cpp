#include "app/tax_mark.h"

#include <array>
#include <charconv>
#include <utility>

#include "db/text.h"

namespace app {
namespace {

constexpr std::array<std::pair<TaxMark, std::string_view>, 5> kWords{{
    {TaxMark::None, "none"},
    {TaxMark::Income, "income"},
    {TaxMark::PensionFund, "pension"},
    {TaxMark::ProvidentFund, "provident"},
    {TaxMark::SocialSecurity, "social"},
}};

}  // namespace

std::string_view taxMarkText(TaxMark mark) {
    for (const auto& [each, word] : kWords)
        if (each == mark) return word;
    return "none";
}

std::optional<TaxMark> taxMarkOf(std::string_view text) {
    for (const auto& [mark, word] : kWords)
        if (word == text) return mark;
    return std::nullopt;
}

TaxMark effectiveTaxMark(std::string_view lcode, const std::optional<std::string>& stored) {
    if (stored) {
        if (auto mark = taxMarkOf(db::trimmed(*stored))) return *mark;
    }
    // The income half as the statements draw it: CAST(lcode AS INTEGER) - 100 < 100.
    const std::string_view digits = db::trimmed(lcode);
    int code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return TaxMark::None;
    return code - 100 < 100 ? TaxMark::Income : TaxMark::None;
}

}  // namespace app
