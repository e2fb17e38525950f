/*
 * Turns a sheet's rows into a plan of employee inserts and updates, and writes such a plan to the
 * database. Planning finds the header row, loads the stored employees and lookup codes into
 * memory, and then judges the filled rows below the header in sheet order as new, changed, same or
 * refused. Warnings about identity numbers are added last and stop no row. Applying runs one
 * statement for each new or changed row and opens no transaction, so a caller who needs the plan
 * to match what is written must hold one around both steps.
 */
#include "bulk/personnel_import.h"

#include <map>
#include <set>
#include <unordered_map>

#include "db/text.h"
#include "workspace/identity_numbers.h"
#include "workspace/personnel_columns.h"
#include "workspace/personnel_export.h"

namespace bulk {
namespace {

using Action = ImportRow::Action;

namespace texts {
const char* kNoHeader = "ไม่พบแถวหัวคอลัมน์ที่มีรหัสบุคลากร";
const char* kMissingCode = "ไม่มีรหัสบุคลากร";
const char* kOtherGroup = "รหัสนี้เป็นของบุคลากรกลุ่มอื่น";
const char* kTooLong = " ยาวเกิน ";
const char* kCharacters = " ตัวอักษร";
const char* kRepeated = "รหัสซ้ำกับแถวที่ ";
const char* kUnknown = "ไม่พบรหัส ";
const char* kRow = "แถวที่ ";
}  // namespace texts

// The header rows searched for the column titles: the export writes its heading above them.
constexpr size_t kHeaderSearchRows = 10;

struct SheetColumn {
    size_t index;                              // in SheetRow::cells
    const workspace::PersonnelColumn* column;  // the employee column it fills
    std::string title;                         // as the file names it
};

// A title the export writes, or a typed column's own name. The joined names (status, position
// and department names) are the lists' reading of the codes, not something an import sets.
const workspace::PersonnelColumn* columnTitled(const std::string& title) {
    // The first exported title that matches decides, even if its field is no typed column;
    // headerOf passes over the null.
    for (const auto& exported : workspace::personnelExportColumns())
        if (db::trimmed(exported.title) == title)
            return workspace::typedPersonnelColumn(exported.field);
    return workspace::typedPersonnelColumn(title);
}

// The first row whose titles name the code column, and the columns it names (the first of two
// that name one column wins).
std::pair<size_t, std::vector<SheetColumn>> headerOf(const std::vector<SheetRow>& sheet) {
    // Titles and columns are gathered afresh for each row, so a heading row above the titles
    // leaves nothing behind.
    for (size_t r = 0; r < sheet.size() && r < kHeaderSearchRows; ++r) {
        std::vector<SheetColumn> columns;
        std::set<std::string> taken;
        for (size_t c = 0; c < sheet[r].cells.size(); ++c) {
            std::string title(db::trimmed(sheet[r].cells[c]));
            const workspace::PersonnelColumn* column = columnTitled(title);
            // Unknown titles are passed over but still count as positions: "code", "note", "name"
            // give indexes 0 and 2 when "note" is unknown.
            if (column && taken.insert(column->field).second) columns.push_back({c, column, title});
        }
        if (taken.contains("code")) return {r, std::move(columns)};
    }
    throw XlsxError(texts::kNoHeader);
}

// An employee as the database holds it, by code: its group and its typed columns.
struct Stored {
    // An employee with a null group equals no session's group, so its code is refused like another
    // group's.
    std::optional<std::string> group;
    std::map<std::string, std::optional<std::string>> values;
};

// Reads the employees of all groups, so that a code in use elsewhere is refused instead of being
// planned as a new employee.
std::unordered_map<std::string, Stored> storedEmployees(db::Connection& connection) {
    std::string columns;
    for (const auto& column : workspace::typedPersonnelColumns())
        columns += std::string(", E.") + column.field;
    std::unordered_map<std::string, Stored> stored;
    connection.forEach(
        "SELECT E.groupdata" + columns + " FROM employees E WHERE E.code IS NOT NULL",
        [&](const db::Row& row) {
            Stored employee{row.textOrNull("groupdata"), {}};
            for (const auto& column : workspace::typedPersonnelColumns())
                employee.values[column.field] = row.textOrNull(column.field);
            // The code is copied out before `employee` is moved from. The dereference relies on
            // the statement's IS NOT NULL and on "code" being one of the typed columns.
            std::string code = *employee.values["code"];
            stored.emplace(std::move(code), std::move(employee));
        });
    return stored;
}

std::set<std::string> codesOf(db::Connection& connection, const std::string& sql) {
    std::set<std::string> codes;
    connection.forEach(sql, [&](const db::Row& row) {
        if (auto code = row.textOrNull(0)) codes.insert(*code);
    });
    return codes;
}

// The lookup lists that the code columns must name.
std::map<std::string, std::set<std::string>> lookupCodes(db::Connection& connection) {
    // Keyed by column field. A field without an entry here takes any text that fits its width.
    return {{"status", codesOf(connection, "SELECT stcode FROM SRstatus")},
            {"positionid", codesOf(connection, "SELECT pcode FROM SRposition")},
            {"dept", codesOf(connection, "SELECT DEPCODE FROM mdep")}};
}

std::optional<std::string> given(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// Judges one sheet's rows against the data loaded at construction. It remembers the codes it has
// met, so each sheet needs its own planner and its rows must come in order. The group is held by
// reference and must outlive it.
class Planner {
  public:
    Planner(db::Connection& connection, const std::string& group)
        : group_(group), stored_(storedEmployees(connection)), lookups_(lookupCodes(connection)) {}

    // The checks run in a fixed order, and the first that fails gives the row its only reason:
    // missing code, repeated code, width, group, then lookup codes.
    ImportRow plan(const SheetRow& sheetRow, const std::vector<SheetColumn>& columns) {
        ImportRow row;
        row.line = sheetRow.number;
        std::vector<std::pair<const SheetColumn*, std::string>> values;
        for (const SheetColumn& column : columns) {
            // A row may have fewer cells than the header; the missing ones count as empty.
            std::string value = column.index < sheetRow.cells.size()
                                    ? std::string(db::trimmed(sheetRow.cells[column.index]))
                                    : std::string();
            if (std::string_view(column.column->field) == "code") row.code = given(value);
            if (std::string_view(column.column->field) == "name") row.name = given(value);
            values.emplace_back(&column, std::move(value));
        }

        if (!row.code) return refused(std::move(row), texts::kMissingCode);
        // The first row of a code has it, whatever becomes of that row.
        auto [earlier, first] = lines_.emplace(*row.code, row.line);
        // emplace leaves an existing entry alone, so with one code on rows 5, 8 and 9, both later
        // rows are refused naming row 5.
        if (!first)
            return refused(std::move(row), texts::kRepeated + std::to_string(earlier->second));
        // A value may fill its column exactly: with a width of 15, 15 characters pass and 16 are
        // refused.
        for (const auto& [column, value] : values)
            if (workspace::characterCount(value) > column->column->width)
                return refused(std::move(row), column->title + texts::kTooLong +
                                                   std::to_string(column->column->width) +
                                                   texts::kCharacters);

        auto found = stored_.find(*row.code);
        if (found != stored_.end() && found->second.group != group_)
            return refused(std::move(row), texts::kOtherGroup);
        const Stored* employee = found == stored_.end() ? nullptr : &found->second;
        // Without a name in the file, the plan shows the stored one; this is for display and adds
        // no change.
        if (employee && !row.name) row.name = employee->values.at("name");

        // With "001" stored as status, a cell of "001" or an empty cell changes nothing, while
        // "002" becomes a change from "001".
        for (const auto& [column, value] : values) {
            const std::string field = column->column->field;
            if (field == "code") continue;
            std::optional<std::string> from = employee ? employee->values.at(field) : std::nullopt;
            // An empty cell leaves the column as it is: a column added for a few rows clears
            // nothing of the others.
            if (value.empty() || from == value) continue;
            // Only values that differ reach this check, so a stored code that has left its list
            // does not refuse a row that merely repeats it.
            if (auto lookup = lookups_.find(field);
                lookup != lookups_.end() && !lookup->second.contains(value))
                return refused(std::move(row), texts::kUnknown + column->title + " " + value);
            row.changes.push_back({field, from, value});
        }
        // A new employee needs no changes: a row with nothing but an unused code is still an
        // insert.
        row.action = !employee ? Action::New : row.changes.empty() ? Action::Same : Action::Change;
        return row;
    }

  private:
    // Drops changes gathered before a late refusal, so a refused row carries none into the preview
    // or the warnings. Its line, code and name stay, to show which row it was.
    static ImportRow refused(ImportRow row, std::string reason) {
        row.action = Action::Refused;
        row.changes.clear();
        row.reason = std::move(reason);
        return row;
    }

    const std::string& group_;
    std::unordered_map<std::string, Stored> stored_;
    std::map<std::string, std::set<std::string>> lookups_;
    std::map<std::string, size_t> lines_;  // each code's first row in the file
};

// Adds the parameter as well as naming it: "dept" is bound as v_dept and gives ":v_dept". The
// prefix keeps it apart from the statement's own code and groupdata.
std::string placeholder(const ImportChange& change, db::Params& params) {
    params.emplace_back("v_" + change.field, change.to);
    return ":v_" + change.field;
}

// Expects a row with a code, which planning ensures for new rows. Column names come from the typed
// columns, never from the sheet's text; values go as parameters.
void insertEmployee(db::Connection& connection, const std::string& group, const ImportRow& row) {
    db::Params params{{"code", *row.code}, {"groupdata", group}};
    std::string names = "code, groupdata", values = ":code, :groupdata";
    bool withStatus = false;
    for (const ImportChange& change : row.changes) {
        names += ", " + change.field;
        values += ", " + placeholder(change, params);
        withStatus = withStatus || change.field == "status";
    }
    // A new employee is active unless the file says otherwise, as on the personnel screen.
    if (!withStatus) names += ", status", values += ", '001'";
    connection.execute("INSERT INTO employees (" + names + ") VALUES (" + values + ")", params);
}

// Needs at least one change, or the SET list would begin with a comma; planning marks a row as
// changed only when it has one.
void updateEmployee(db::Connection& connection, const std::string& group, const ImportRow& row) {
    db::Params params{{"code", *row.code}, {"groupdata", group}};
    std::string sets;
    for (const ImportChange& change : row.changes)
        sets += (sets.empty() ? "" : ", ") + change.field + " = " + placeholder(change, params);
    // A clerk's edit of this employee that started before the import is then refused.
    connection.execute("UPDATE employees SET " + sets +
                           ", rowver = rowver + 1 WHERE groupdata = :groupdata AND code = :code",
                       params);
}

const char* actionName(Action action) {
    switch (action) {
        case Action::New:
            return "new";
        case Action::Change:
            return "change";
        case Action::Same:
            return "same";
        case Action::Refused:
            return "refused";
    }
    return "";
}

// Absent text becomes JSON null, so a reader can tell it from an empty string.
nlohmann::json optionalJson(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json();
}

}  // namespace

// Each comparison adds 0 or 1: two new rows, one changed and three refused give 3.
size_t ImportPlan::accepted() const {
    size_t count = 0;
    for (const auto& row : rows) count += row.action == Action::New || row.action == Action::Change;
    return count;
}

// One line per warning, with the sheet's row number and code; empty when there is no box to show.
std::string ImportPlan::warningText() const {
    std::vector<std::string> lines;
    for (const auto& row : rows)
        if (row.action == Action::New || row.action == Action::Change)
            for (const auto& warning : row.warnings)
                lines.push_back(texts::kRow + std::to_string(row.line) + " (" +
                                row.code.value_or("") + ") " + warning);
    auto box = workspace::identityWarningBox(lines);
    return box ? *box : "";
}

// Lists unchanged and refused rows too, in sheet order, so the preview accounts for every planned
// row.
nlohmann::json ImportPlan::json() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : rows) {
        nlohmann::json changes = nlohmann::json::array();
        for (const auto& change : row.changes)
            changes.push_back(
                {{"field", change.field}, {"from", optionalJson(change.from)}, {"to", change.to}});
        list.push_back({{"line", row.line},
                        {"code", optionalJson(row.code)},
                        {"name", optionalJson(row.name)},
                        {"action", actionName(row.action)},
                        {"changes", std::move(changes)},
                        {"reason", optionalJson(row.reason)},
                        {"warnings", row.warnings}});
    }
    return list;
}

ImportPlan planPersonnelImport(db::Connection& connection, const std::string& group,
                               const std::vector<SheetRow>& sheet) {
    // Comes before the planner, so a sheet without a usable header fails before the employees are
    // read.
    auto [header, columns] = headerOf(sheet);
    Planner planner(connection, group);
    ImportPlan plan;
    for (size_t r = header + 1; r < sheet.size(); ++r) {
        // A row with nothing under the known titles (a note beside the list) is no employee.
        bool empty = true;
        for (const auto& column : columns)
            if (column.index < sheet[r].cells.size() &&
                !db::trimmed(sheet[r].cells[column.index]).empty())
                empty = false;
        if (!empty) plan.rows.push_back(planner.plan(sheet[r], columns));
    }
    // Only values about to be written are examined, so a doubtful number already stored and left
    // unchanged gives no warning.
    for (ImportRow& row : plan.rows)
        for (const ImportChange& change : row.changes)
            for (const auto& field : workspace::kIdentityFields)
                if (change.field == field.column)
                    if (auto warning = workspace::identityWarning(field, change.to))
                        row.warnings.push_back(std::move(*warning));
    return plan;
}

// Writes the plan as it stands, without judging rows again. If a statement throws, earlier rows
// are undone only by the caller's transaction.
size_t applyPersonnelImport(db::Connection& connection, const std::string& group,
                            const ImportPlan& plan) {
    size_t written = 0;
    for (const ImportRow& row : plan.rows) {
        if (row.action == Action::New)
            insertEmployee(connection, group, row);
        else if (row.action == Action::Change)
            updateEmployee(connection, group, row);
        else
            continue;
        // Counts statements run, not rows the database reports as affected.
        ++written;
    }
    return written;
}

}  // namespace bulk
