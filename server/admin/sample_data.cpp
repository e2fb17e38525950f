#include "admin/sample_data.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "admin/items.h"
#include "admin/lookups.h"
#include "admin/passwords.h"
#include "admin/pay_plan.h"
#include "admin/people.h"
#include "admin/pictures.h"
#include "admin/schema.h"
#include "admin/statistics.h"
#include "admin/upgrade.h"
#include "db/batch_insert.h"
#include "db/transaction.h"

namespace admin {
namespace {

using db::BatchInsert;

struct DemoUser {
    const char* code;
    const char* name;
    const char* login;
    const char* group;
};

// "83527" is the catalogue administrator. Passwords equal the login names until hashed.
constexpr DemoUser kUsers[] = {
    {"83527", "ผู้ดูแลระบบ", "admin", "01"},
    {"10001", "นางสาวพิมพ์ชนก ศรีสุข", "user1", "01"},
    {"20001", "นายประเสริฐ วงศ์ใหญ่", "user2", "02"},
};

std::string text(std::string_view value) {
    return std::string(value);
}

void writeCodeNames(db::Connection& connection, const char* table, const char* codeColumn,
                    const char* nameColumn, std::span<const CodeName> rows) {
    BatchInsert insert(connection, table, {codeColumn, nameColumn});
    for (const CodeName& row : rows) insert.add({text(row.code), text(row.name)});
    insert.flush();
}

void writeLookups(db::Connection& connection) {
    writeCodeNames(connection, "SRgroup", "gcode", "gname", dataGroups());
    writeCodeNames(connection, "SRtype", "tcode", "tname", employeeTypes());
    writeCodeNames(connection, "SRstatus", "stcode", "stname", statuses());
    writeCodeNames(connection, "mdep", "DEPCODE", "DEPNAME", departments());
    BatchInsert insert(connection, "SRposition", {"pcode", "pname"});
    for (const Position& position : positions())
        insert.add({text(position.code), text(position.name)});
    insert.flush();
}

void writeCatalogue(db::Connection& connection) {
    BatchInsert insert(connection, "datalist",
                       {"lcode", "lcase", "lname", "lsname", "cstat", "taxmark"});
    for (const Item& item : catalogue())
        insert.add({item.code, int64_t{item.group}, item.name, item.abbreviation, true,
                    item.taxMark ? db::Value(std::string(*item.taxMark)) : db::Value()});
    insert.flush();
}

void writePeople(db::Connection& connection, const std::vector<Person>& people) {
    BatchInsert insert(connection, "employees",
                       {"code", "employid", "name", "salary", "positionid", "banknumber", "idcard",
                        "dept", "groupdata", "status", "types", "sortby", "password", "address"});
    for (const Person& p : people)
        insert.add({p.code, p.employid, p.name, p.salary, p.positionid, p.banknumber, p.idcard,
                    p.dept, p.groupdata, p.status, p.types, p.sortby, p.password, p.address});
    insert.flush();
}

int64_t writePayments(db::Connection& connection, const std::vector<Person>& people,
                      const DataShape& shape, YearMonth lastMonth, Random& random,
                      const Progress& progress) {
    std::vector<PayPlan> plans;
    for (const Person& person : people) plans.push_back(makePlan(person, random));
    BatchInsert insert(connection, "payment", {"montid", "code", "lcode", "money", "banknumber"});
    for (YearMonth month : monthsEndingAt(lastMonth, shape.months)) {
        int64_t before = insert.rowsWritten();
        std::string key = monthKey(month);
        for (size_t i = 0; i < people.size(); ++i)
            for (const Entry& entry : monthEntries(plans[i], month, random))
                insert.add(
                    {key, people[i].code, text(entry.code), entry.amount, people[i].banknumber});
        insert.flush();
        progress("payment " + key + ": " + std::to_string(insert.rowsWritten() - before) + " rows");
    }
    return insert.rowsWritten();
}

void writeUsers(db::Connection& connection) {
    BatchInsert insert(connection, "musr",
                       {"USRCODE", "USRNAME", "USRLOG", "USRPASS", "USRSTS", "groupdata"});
    for (const DemoUser& user : kUsers)
        insert.add({text(user.code), text(user.name), text(user.login), text(user.login), text("1"),
                    text(user.group)});
    insert.flush();
}

bool hasUsers(db::Connection& connection) {
    return connection.query("SELECT COUNT(*) AS n FROM musr").rows.at(0).integer("n") > 0;
}

// The tables emptied, and those the schema fills (the tax rates) given their rows again.
void clearTables(db::Connection& connection, const std::vector<std::string_view>& present) {
    for (std::string_view table : present) {
        connection.execute("DELETE FROM " + text(table));
        for (const std::string& statement : tableStatements(connection.dialect().engine(), table))
            if (statement.starts_with("INSERT INTO ")) connection.execute(statement);
    }
}

// Some of the tables, but not all of an earlier version's: not a ledger database to load into.
bool isPartial(const std::vector<std::string_view>& present) {
    if (present.empty()) return false;
    for (std::string_view table : kTables)
        if (std::ranges::find(present, table) == present.end() &&
            std::ranges::find(kAddedTables, table) == kAddedTables.end())
            return true;
    return false;
}

std::string joined(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::string_view name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

LoadReport writeAll(db::Connection& connection, const DataShape& shape, YearMonth lastMonth,
                    const Progress& progress) {
    Random random(shape.seed);
    writeLookups(connection);
    writeCatalogue(connection);
    std::vector<Person> people = makePeople(random, shape.employees);
    writePeople(connection, people);
    int portraits = addPortraits(connection, people);
    progress("employees: " + std::to_string(people.size()) + ", " + std::to_string(portraits) +
             " with a picture");
    LoadReport report{true, static_cast<int>(people.size()), 0, 0};
    report.payments = writePayments(connection, people, shape, lastMonth, random, progress);
    writeUsers(connection);
    report.hashedPasswords = hashStoredPasswords(connection);
    progress("users: " + std::to_string(report.hashedPasswords) + " passwords hashed");
    return report;
}

}  // namespace

LoadReport loadSampleData(db::Connection& connection, const DataShape& shape, YearMonth lastMonth,
                          WhenFilled whenFilled, const Progress& progress) {
    // The check and the load in one transaction: a second load at the same time waits (SQLite
    // locks at the start) or clashes on the keys and rolls back.
    db::Transaction transaction(connection);
    std::vector<std::string_view> present = existingTables(connection);
    if (isPartial(present))
        throw std::runtime_error("the database has only some of the tables: " + joined(present));
    bool filled = !present.empty() && hasUsers(connection);
    if (filled && whenFilled == WhenFilled::Keep) {
        progress("musr already has rows: the database is kept");
        return {};
    }
    if (filled && whenFilled == WhenFilled::Refuse)
        throw std::runtime_error(
            "the database already holds data (musr has rows); give --if-empty to keep it or "
            "--replace to overwrite it");
    if (present.empty()) {
        createTables(connection);
        progress("schema: " + std::to_string(kTables.size()) + " tables created");
    } else if (whenFilled == WhenFilled::Replace) {
        clearTables(connection, present);
    }
    LoadReport report = writeAll(connection, shape, lastMonth, progress);
    transaction.commit();
    refreshStatistics(connection);  // after the commit: PostgreSQL counts committed rows only
    progress("statistics: refreshed for the planner");
    return report;
}

}  // namespace admin
