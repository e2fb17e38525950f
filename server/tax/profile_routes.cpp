// The employee's declaration for a tax year (ล.ย.01), on its tab of the personnel detail: read
// and saved like every other record, with its version and its change history.
#include "db/transaction.h"
#include "tax/routes.h"
#include "tax/tax_tables.h"
#include "web/row_version.h"
#include "workspace/change_log.h"
#include "workspace/employee_key.h"

namespace tax {
namespace {

namespace texts {
const char* kBirthYears = "ปีเกิดของบุตรไม่ถูกต้อง (ระบุปี พ.ศ. หรือ ค.ศ. 4 หลัก คั่นด้วยช่องว่าง)";
const char* kLastMonth = "เดือนสุดท้ายที่จ่ายต้องเป็น 1 ถึง 12";
const char* kParents = "จำนวนบิดามารดาต้องเป็น 0 ถึง 4";
const char* kAmount = "จำนวนเงินไม่ถูกต้อง";
}  // namespace texts

const char* kColumns = "spouse, childyears, parents, lifeins, healthins, homeloan, lastmonth";

struct Declared {
    std::string code;
    int year = 0;
};

Declared declaredOf(web::Call& call) {
    const std::string code = call.text("code");
    if (code.empty()) throw web::InvalidField("code");
    const int year = taxYearOf(call);
    if (!workspace::findInGroup(call, code))
        call.reply.refuse(web::BoxKind::Warning, workspace::texts::kEmployeeGone);
    return {code, year};
}

// The stored declaration in the record's form, with its version; null when there is none.
std::pair<nlohmann::json, int64_t> stored(db::Connection& connection, const Declared& who) {
    const auto result =
        connection.query(std::string("SELECT ") + kColumns +
                             ", rowver FROM taxprofile WHERE taxyear = :taxyear AND code = :code",
                         {{"taxyear", int64_t{who.year}}, {"code", who.code}});
    if (result.rows.empty()) return {nullptr, 0};
    const db::Row& row = result.rows[0];
    auto money = [&](const char* column) {
        const auto value = row.moneyOrNull(column);
        return value ? nlohmann::json(value->toString()) : nlohmann::json();
    };
    return {{{"spouse", !row.isNull("spouse") && row.integer("spouse") != 0},
             {"childyears", row.textOrNull("childyears").value_or("")},
             {"parents", row.isNull("parents") ? 0 : row.integer("parents")},
             {"lifeins", money("lifeins")},
             {"healthins", money("healthins")},
             {"homeloan", money("homeloan")},
             {"lastmonth", row.isNull("lastmonth") ? nlohmann::json()
                                                   : nlohmann::json(row.integer("lastmonth"))}},
            row.integer("rowver")};
}

// GET /api/tax/profile?code=&year=: {"profile" (null before one is saved), "rowver"}.
void readProfile(web::Call& call) {
    const Declared who = declaredOf(call);
    auto [profile, rowver] = stored(call.session.database(), who);
    call.reply.data["profile"] = std::move(profile);
    call.reply.data["rowver"] = rowver;
}

std::optional<db::Money> amountOf(web::Call& call, const nlohmann::json& values, const char* name) {
    const auto it = values.find(name);
    if (it == values.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw web::InvalidField(name);
    const std::string text = it->get<std::string>();
    if (text.empty()) return std::nullopt;
    try {
        const db::Money money = db::Money::parseAmount(text);
        if (money < db::Money{}) throw std::invalid_argument("negative");
        return money;
    } catch (const std::invalid_argument&) {
        call.reply.refuse(web::BoxKind::Information, texts::kAmount);
    }
}

// POST /api/tax/profile/save {"code", "year", "rowver" (none for a new one), "values"}: the
// employee of the session's group's declaration, written as a whole; its values are checked
// first, each refusal a box that keeps what was typed.
void saveProfile(web::Call& call) {
    const Declared who = declaredOf(call);
    const auto valuesIt = call.body.find("values");
    if (valuesIt == call.body.end() || !valuesIt->is_object()) throw web::InvalidField("values");
    const nlohmann::json& values = *valuesIt;
    const bool spouse = values.value("spouse", false);
    const std::string childYears = values.value("childyears", std::string());
    if (!birthYears(childYears).size() && childYears.find_first_not_of(" ,") != std::string::npos)
        call.reply.refuse(web::BoxKind::Information, texts::kBirthYears);
    const int64_t parents = values.value("parents", int64_t{0});
    if (parents < 0 || parents > 4) call.reply.refuse(web::BoxKind::Information, texts::kParents);
    std::optional<int64_t> lastMonth;
    if (values.contains("lastmonth") && !values["lastmonth"].is_null()) {
        if (!values["lastmonth"].is_number_integer()) throw web::InvalidField("lastmonth");
        lastMonth = values["lastmonth"].get<int64_t>();
        if (*lastMonth < 1 || *lastMonth > 12)
            call.reply.refuse(web::BoxKind::Information, texts::kLastMonth);
    }
    const auto life = amountOf(call, values, "lifeins");
    const auto health = amountOf(call, values, "healthins");
    const auto homeLoan = amountOf(call, values, "homeloan");

    db::Params params{{"taxyear", int64_t{who.year}},
                      {"code", who.code},
                      {"spouse", int64_t{spouse ? 1 : 0}},
                      {"childyears", childYears},
                      {"parents", parents}};
    // NULL as the literal, so that no engine has to guess the type of an untyped NULL parameter.
    auto optional = [&](const char* name, const auto& value) {
        if (!value) return std::string("NULL");
        params.emplace_back(name, *value);
        return std::string(":") + name;
    };
    const std::string lifeValue = optional("lifeins", life),
                      healthValue = optional("healthins", health),
                      loanValue = optional("homeloan", homeLoan),
                      monthValue = optional("lastmonth", lastMonth);

    auto& database = call.session.database();
    db::Transaction transaction(database);
    auto [before, version] = stored(database, who);
    const bool inserting = before.is_null();
    if (inserting) {
        if (call.body.contains(web::kRowVersionField) &&
            !call.body[web::kRowVersionField].is_null())
            web::refuseChangedElsewhere(call);  // saved meanwhile by someone else
        database.execute("INSERT INTO taxprofile (taxyear, code, " + std::string(kColumns) +
                             ") VALUES (:taxyear, :code, :spouse, :childyears, :parents, " +
                             lifeValue + ", " + healthValue + ", " + loanValue + ", " + monthValue +
                             ")",
                         params);
    } else {
        params.emplace_back("rowver", web::rowVersion(call));
        if (database.execute("UPDATE taxprofile SET spouse = :spouse, childyears = :childyears, "
                             "parents = :parents, lifeins = " +
                                 lifeValue + ", healthins = " + healthValue +
                                 ", homeloan = " + loanValue + ", lastmonth = " + monthValue +
                                 ", rowver = rowver + 1 WHERE taxyear = :taxyear AND code = "
                                 ":code AND rowver = :rowver",
                             params) != 1)
            web::refuseChangedElsewhere(call);
    }
    auto [after, saved] = stored(database, who);
    workspace::Change change{workspace::actions::kTaxProfileSave,
                             who.code + "/" + std::to_string(who.year), std::nullopt, nullptr,
                             after};
    if (!inserting) std::tie(change.before, change.after) = workspace::changedFields(before, after);
    workspace::recordChange(call, change);
    transaction.commit();
    call.reply.data["profile"] = after;
    call.reply.data["rowver"] = saved;
}

}  // namespace

void addProfileRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/tax/profile", Access::LoggedIn, readProfile);
    web.post("/api/tax/profile/save", Access::LoggedIn, saveProfile);
}

}  // namespace tax
