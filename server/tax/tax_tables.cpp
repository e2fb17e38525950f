#include "tax/tax_tables.h"

#include <cctype>
#include <map>

#include "db/text.h"

namespace tax {
namespace {

struct Parameter {
    std::optional<db::Money> amount, cap;
};

// No cap: as far as an amount goes.
const db::Money kNoCap = db::Money::fromUnits(db::Money::kMaxAmountUnits);

int whole(const std::optional<db::Money>& value, int otherwise) {
    if (!value) return otherwise;
    return static_cast<int>(value->units() / db::Money::kScale);
}

}  // namespace

std::string bandsStatement() {
    return "SELECT fromincome, rate FROM taxbands WHERE fromyear = (SELECT MAX(fromyear) FROM "
           "taxbands WHERE fromyear <= :taxyear) ORDER BY fromincome";
}

std::string parametersStatement() {
    return "SELECT name, amount, cap FROM taxparams WHERE fromyear = (SELECT MAX(fromyear) FROM "
           "taxparams WHERE fromyear <= :taxyear)";
}

std::string profilesStatement() {
    return "SELECT T.code, T.spouse, T.childyears, T.parents, T.lifeins, T.healthins, T.homeloan, "
           "T.lastmonth, T.rowver FROM taxprofile T JOIN employees E ON T.code = E.code "
           "WHERE T.taxyear = :taxyear AND E.groupdata = :groupdata";
}

std::optional<TaxParameters> taxParameters(db::Connection& connection, int year) {
    const db::Params params{{"taxyear", int64_t{year}}};
    TaxParameters out;
    connection.forEach(bandsStatement(), params, [&](const db::Row& row) {
        out.bands.push_back({row.money("fromincome"), row.money("rate")});
    });
    if (out.bands.empty()) return std::nullopt;
    std::map<std::string, Parameter> named;
    connection.forEach(parametersStatement(), params, [&](const db::Row& row) {
        named[std::string(db::trimmed(row.text("name")))] = {row.moneyOrNull("amount"),
                                                             row.moneyOrNull("cap")};
    });
    auto amount = [&](const char* name) {
        const auto found = named.find(name);
        return found == named.end() ? db::Money{} : found->second.amount.value_or(db::Money{});
    };
    auto cap = [&](const char* name) {
        const auto found = named.find(name);
        return found == named.end() ? kNoCap : found->second.cap.value_or(kNoCap);
    };
    auto rawCap = [&](const char* name) {
        const auto found = named.find(name);
        return found == named.end() ? std::nullopt : found->second.cap;
    };
    out.expensePercent = amount("expense");
    out.expenseCap = cap("expense");
    out.personal = amount("personal");
    out.spouse = amount("spouse");
    out.child = amount("child");
    out.childrenCounted = whole(rawCap("child"), 1000);
    out.laterChild = amount("laterchild");
    out.laterChildFrom = whole(rawCap("laterchild"), 10000);
    out.parent = amount("parent");
    out.parentsCounted = whole(rawCap("parent"), 1000);
    out.fundPercent = amount("fund");
    out.fundCap = cap("fund");
    out.lifeCap = cap("life");
    out.healthCap = cap("health");
    out.insuranceCap = cap("insurance");
    out.homeLoanCap = cap("homeloan");
    return out;
}

std::vector<int> birthYears(const std::string& text) {
    std::vector<int> years;
    int year = 0, digits = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isdigit(static_cast<unsigned char>(c))) {
            year = year * 10 + (c - '0');
            if (++digits > 4) return {};
            continue;
        }
        if (digits == 4)
            years.push_back(year >= 2400 ? year - 543 : year);
        else if (digits > 0)
            return {};
        year = digits = 0;
        if (c != ' ' && c != ',') return {};
    }
    return years;
}

std::vector<StoredProfile> groupProfiles(db::Connection& connection, const std::string& group,
                                         int year) {
    std::vector<StoredProfile> profiles;
    connection.forEach(
        profilesStatement(), {{"taxyear", int64_t{year}}, {"groupdata", group}},
        [&](const db::Row& row) {
            StoredProfile& stored = profiles.emplace_back();
            stored.code = row.text("code");
            TaxProfile& p = stored.profile;
            p.spouse = !row.isNull("spouse") && row.integer("spouse") != 0;
            p.childBirthYears = birthYears(row.textOrNull("childyears").value_or(""));
            p.parents = row.isNull("parents") ? 0 : static_cast<int>(row.integer("parents"));
            p.lifeInsurance = row.moneyOrNull("lifeins").value_or(db::Money{});
            p.healthInsurance = row.moneyOrNull("healthins").value_or(db::Money{});
            p.homeLoanInterest = row.moneyOrNull("homeloan").value_or(db::Money{});
            if (!row.isNull("lastmonth")) p.lastMonth = static_cast<int>(row.integer("lastmonth"));
            stored.rowver = row.integer("rowver");
        });
    return profiles;
}

}  // namespace tax
