// The catalogue's marks for the tax forms: the stored words, and an item's kind where none is kept.
#include "app/tax_mark.h"

#include <gtest/gtest.h>

namespace {

using app::TaxMark;

TEST(TaxMark, StoredWordsElseTheItemsKind) {
    const struct {
        const char* lcode;
        std::optional<std::string> stored;
        TaxMark mark;
    } cases[] = {
        {"101", std::nullopt, TaxMark::Income},
        {"199", std::nullopt, TaxMark::Income},
        {"200", std::nullopt, TaxMark::None},
        {"209", std::nullopt, TaxMark::None},
        {"209", "pension", TaxMark::PensionFund},
        {"210", "provident", TaxMark::ProvidentFund},
        {"211", "social", TaxMark::SocialSecurity},
        {"107", "none", TaxMark::None},  // an income item the law exempts
        {"107", " income ", TaxMark::Income},
        {"107", "Income", TaxMark::Income},  // a word not stored by us: the kind's
        {"abc", std::nullopt, TaxMark::None},
        {"", std::nullopt, TaxMark::None},
        {" 105 ", std::nullopt, TaxMark::Income},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::effectiveTaxMark(c.lcode, c.stored), c.mark)
            << c.lcode << " " << c.stored.value_or("<null>");
    for (TaxMark mark : {TaxMark::None, TaxMark::Income, TaxMark::PensionFund,
                         TaxMark::ProvidentFund, TaxMark::SocialSecurity})
        EXPECT_EQ(app::taxMarkOf(app::taxMarkText(mark)), mark);
    EXPECT_EQ(app::taxMarkOf("Income"), std::nullopt);
}

}  // namespace
