// The personnel import through the API: a preview that lists what a workbook changes, and an
// apply that writes the accepted rows of the session's group, all or nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bulk/import_gate.h"
#include "bulk/workbooks.h"
#include "support/two_groups.h"
#include "support/xlsx_reader.h"

namespace {

using nlohmann::json;

// Each test builds a sheet as rows of cells, from a real export or by hand, turns it into workbook
// bytes and posts them to the preview, the apply or both. The apply receives the whole file again,
// not the preview's result. Answers are compared as short text lines and message boxes, while the
// effect is read straight from the employees table and the log folder. The suite runs against
// SQLite and PostgreSQL.
const char* kPreview = "/api/bulk/personnel/import/preview";
const char* kApply = "/api/bulk/personnel/import/apply";

class PersonnelImport : public test::TwoGroupsFixture {
  protected:
    // Refused files are also expected to come back with status 200; the refusal is told by
    // "failed" and the boxes in the body. A missing answer is recorded as a test failure and gives
    // a null json.
    json upload(test::Visit& visit, const char* path, const std::string& bytes) {
        httplib::MultipartFormDataItems form{{"file", bytes, "people.xlsx",
                                              "application/vnd.openxmlformats-officedocument."
                                              "spreadsheetml.sheet"}};
        auto answer = visit.client().Post(path, visit.headers(), form);
        EXPECT_TRUE(answer && answer->status == 200) << (answer ? answer->body : "no answer");
        return answer ? json::parse(answer->body) : json();
    }

    // The personnel list as the export writes it, in the list's order, as cells.
    test::Cells exported(test::Visit& visit) {
        // The export is given the codes in the order the list returned them, so the sheet's lines
        // follow the list and the tests can count on line numbers.
        auto list = visit.getRows("/api/personnel");
        auto answer = visit.post("/api/personnel/export", {{"order", codesOf(list)}});
        auto sheet = test::XlsxFile(answer->body).sheet();
        test::Cells cells;
        for (size_t r = 0; r < sheet.rows.size(); ++r) cells.push_back(sheet.texts(r));
        return cells;
    }

    // Every employee, of every group, as text.
    std::string employees() {
        // A snapshot for comparing before and after. Nulls are written as "<null>" so that a null
        // turning into an empty text shows up, and the fixed sort order keeps the two texts
        // comparable.
        std::string text;
        for (const auto& row :
             database.connection()
                 .query("SELECT code, name, groupdata, sortby, idcard, status, positionid, dept, "
                        "banknumber, employid FROM employees ORDER BY code, name")
                 .rows) {
            for (size_t c = 0; c < row.values().size(); ++c)
                text += row.textOrNull(c).value_or("<null>") + "|";
            text += "\n";
        }
        return text;
    }

    // The column name is pasted into the SQL, so it must be a plain column name written in the
    // test. The result is empty both when no employee has the code and when the stored value is
    // null.
    std::optional<std::string> column(const std::string& code, const std::string& name) {
        auto rows = database.connection()
                        .query("SELECT " + name + " AS v FROM employees WHERE code = :code",
                               {{"code", code}})
                        .rows;
        return rows.empty() ? std::optional<std::string>() : rows[0].textOrNull("v");
    }

    // The files are joined in whatever order the folder gives them, so search for text that lies
    // within one file.
    std::string logText() {
        std::string text;
        for (const auto& file : std::filesystem::directory_iterator(server.module().logFolder()))
            text += test::fileBytes(file.path());
        return text;
    }

    // Finds a column by its exact title, so the tests do not depend on the export's column order.
    // A missing title throws, as any index returned instead would edit the wrong cell.
    static size_t columnOf(const test::Cells& cells, size_t header, const std::string& title) {
        for (size_t c = 0; c < cells[header].size(); ++c)
            if (cells[header][c] == title) return c;
        throw std::runtime_error("no column " + title);
    }

    // The preview's rows as "line code action field:from>to ... | reason".
    static std::vector<std::string> summary(const json& answer) {
        // A null code or old value is written as "-". A field going from null to 5 thus reads
        // "sortby:->5", which is "-", then ">", then "5". An answer without "rows" gives an empty
        // list.
        std::vector<std::string> out;
        for (const auto& row : answer.value("rows", json::array())) {
            std::string text = std::to_string(row["line"].get<size_t>()) + " " +
                               (row["code"].is_null() ? "-" : row["code"].get<std::string>()) +
                               " " + row["action"].get<std::string>();
            for (const auto& change : row["changes"])
                text += " " + change["field"].get<std::string>() + ":" +
                        (change["from"].is_null() ? "-" : change["from"].get<std::string>()) + ">" +
                        change["to"].get<std::string>();
            if (!row["reason"].is_null()) text += " | " + row["reason"].get<std::string>();
            out.push_back(text);
        }
        return out;
    }
};

TEST_P(PersonnelImport, AnExportedListWithEditsShowsExactlyItsChangesAndAppliesThem) {
    auto visit = loggedIn("user1");
    test::Cells cells = exported(visit);
    ASSERT_GE(cells.size(), 7u);
    EXPECT_EQ(cells[0][0], "Exported Grid");
    const size_t header = 1;
    const size_t code = columnOf(cells, header, "รหัส"), name = columnOf(cells, header, "ชื่อ-สกุล"),
                 idcard = columnOf(cells, header, "บัตรประชาชน"),
                 sortby = columnOf(cells, header, "ลำดับ");
    // The reference points into cells, so use it before a row is added there: push_back may move
    // the rows. The size check skips rows that end before the code column.
    auto rowOf = [&](const std::string& wanted) -> std::vector<std::string>& {
        for (size_t r = header + 1; r < cells.size(); ++r)
            if (cells[r].size() > code && cells[r][code] == wanted) return cells[r];
        throw std::runtime_error("no row " + wanted);
    };
    // A row can be shorter than the header, so it is first filled with empty cells up to the
    // wanted column.
    auto set = [](std::vector<std::string>& row, size_t c, std::string text) {
        if (row.size() <= c) row.resize(c + 1);
        row[c] = std::move(text);
    };
    // Two edited cells, a column added by its field name, and a new employee who names another
    // group, which the import does not take from a file.
    set(rowOf("100002"), name, "  Anna Changed ");
    set(rowOf("100004"), idcard, "3100000000099");
    // Both new columns lie after the last exported title. The positions are taken before the
    // header grows, since its size changes with the first title set.
    const size_t dept = cells[header].size(), group = dept + 1;
    set(cells[header], dept, "dept");
    set(cells[header], group, "groupdata");
    set(rowOf("100001"), dept, "D2");
    std::vector<std::string> added;
    set(added, code, "100009");
    set(added, name, "นายใหม่ เพิ่มเข้า");
    set(added, sortby, "5");
    set(added, group, "02");
    cells.push_back(added);
    const std::string file = test::writtenWorkbook(cells);

    const std::string before = employees();
    auto preview = upload(visit, kPreview, file);
    EXPECT_EQ(preview.value("failed", false), false) << preview.dump();
    // The spaces around "Anna Changed" are gone from the expected change, and the new employee's
    // "groupdata" of "02" appears nowhere. Changes are listed in the import's field order, not the
    // order the test set them: sortby comes before name.
    const std::vector<std::string> expected{
        "3 - refused | ไม่มีรหัสบุคลากร",  // the employee without a code comes first
        "4 100001 change dept:D1>D2",
        "5 100002 change name:Anna O'Brien>Anna Changed",
        "6 100003 same",
        "7 100004 change idcard:3100000000022>3100000000099",
        "8 100009 new sortby:->5 name:->นายใหม่ เพิ่มเข้า",
    };
    EXPECT_EQ(summary(preview), expected) << preview.dump();
    EXPECT_EQ(preview["rows"][2]["name"], "Anna Changed");
    EXPECT_EQ(preview["rows"][3]["name"], "Sale 50% off_now [A]");
    EXPECT_EQ(employees(), before);

    auto applied = upload(visit, kApply, file);
    // The edited card number fails its check: imported, the count and the warning in one box.
    EXPECT_EQ(test::boxesIn(applied), (std::vector<std::pair<std::string, std::string>>{
                                          {"warning",
                                           "นำเข้าข้อมูลบุคลากรแล้ว 4\r\n"
                                           "แถวที่ 7 (100004) บัตรประชาชน 3100000000099: "
                                           "เลขไม่ถูกต้องตามหลักเลขตรวจสอบ\r\nบันทึกข้อมูลแล้ว "
                                           "กรุณาตรวจสอบเลขอีกครั้ง"}}));
    // The four are 100001, 100002, 100004 and the new 100009. The unchanged row and the refused
    // one are not counted.
    EXPECT_EQ(applied["applied"], 4);
    EXPECT_EQ(applied["done"], true);
    EXPECT_EQ(column("100001", "dept"), "D2");
    EXPECT_EQ(column("100002", "name"), "Anna Changed");
    EXPECT_EQ(column("100004", "idcard"), "3100000000099");
    // The new employee belongs to the group of the logged-in user, whatever the file says, and
    // starts with status "001" although the added row gives none.
    EXPECT_EQ(column("100009", "groupdata"), "01");
    EXPECT_EQ(column("100009", "status"), "001");
    EXPECT_EQ(column("100009", "sortby"), "5");
    EXPECT_NE(logText().find("[]:Import Data By ->10001 IP:127.0.0.1\n"), std::string::npos)
        << logText();

    // The list reads the new state, and the same file now changes nothing.
    auto list = visit.getRows("/api/personnel");
    // The five employees of the export, including the one without a code, and the new 100009.
    EXPECT_EQ(codesOf(list).size(), 6u);
    // Every value in the file now equals the stored one, so nothing is written and the answer is
    // an information box, not a failure. The bad card number brings no second warning, as its row
    // no longer changes anything.
    auto again = upload(visit, kApply, file);
    EXPECT_EQ(
        test::boxesIn(again),
        (std::vector<std::pair<std::string, std::string>>{{"information", "ไม่พบข้อมูลที่ต้องนำเข้า"}}));
    EXPECT_EQ(again["applied"], 0);
    EXPECT_EQ(again.value("failed", false), false);
}

// The address the tax forms print goes out with the list and comes back in its column.
TEST_P(PersonnelImport, TheAddressTravelsThroughTheExportAndTheImport) {
    const std::string home = "99/1 หมู่ 5 ตำบลในเมือง อำเภอเมือง จังหวัดมาริสโก 30000";
    database.connection().execute("UPDATE employees SET address = :a WHERE code = '100001'",
                                  {{"a", home}});
    auto visit = loggedIn("user1");
    test::Cells cells = exported(visit);
    const size_t header = 1, code = columnOf(cells, header, "รหัส"),
                 address = columnOf(cells, header, "ที่อยู่");
    for (size_t r = header + 1; r < cells.size(); ++r) {
        // Rows may end before the address column; filling them up makes the reads and the edit
        // below valid.
        if (cells[r].size() <= address) cells[r].resize(address + 1);
        if (cells[r][code] == "100001") {
            EXPECT_EQ(cells[r][address], home);
        }
        if (cells[r][code] == "100002") cells[r][address] = "1 ถนนราชดำเนิน กรุงเทพมหานคร 10200";
    }
    EXPECT_EQ(summary(upload(visit, kPreview, test::writtenWorkbook(cells)))[2],
              "5 100002 change address:->1 ถนนราชดำเนิน กรุงเทพมหานคร 10200");
    upload(visit, kApply, test::writtenWorkbook(cells));
    EXPECT_EQ(column("100002", "address"), "1 ถนนราชดำเนิน กรุงเทพมหานคร 10200");
    // The address that was exported and left alone comes back unchanged from the import.
    EXPECT_EQ(column("100001", "address"), home);
}

TEST_P(PersonnelImport, RefusesRowsItMayNotOrCannotWriteAndAppliesTheRest) {
    auto visit = loggedIn("user1");
    // A Thai letter takes three bytes in UTF-8, so 50 of them are 150 bytes. That the 50 are
    // accepted and the 51 refused shows the limit counts characters, not bytes.
    std::string thaiFifty, thaiFiftyOne;
    for (int i = 0; i < 50; ++i) thaiFifty += "ก";
    thaiFiftyOne = thaiFifty + "ข";
    const test::Cells cells{
        {"Exported Grid"},
        {"รหัส", "ชื่อ-สกุล", "status", "positionid", "dept", "banknumber", "remarks"},
        {"200001", "ยึดของกลุ่มสอง"},
        {"1234567", "รหัสยาว"},
        {"100001", thaiFiftyOne},
        {"100002", thaiFifty},
        {"", "ไม่มีรหัส"},
        {"100003", "", "999"},
        {"100020", "", "", "777"},
        {"100021", "", "", "", "D9"},
        {"100022", "", "", "", "", "1234567890123456"},
        {"100004", "", "002", "102", "D1", "123-4-56789-0"},
        {"100004", "", "001"},
        {"", "", "", "", "", "", "a note beside the list"},
    };
    const std::string file = test::writtenWorkbook(cells);
    auto preview = upload(visit, kPreview, file);
    const std::vector<std::string> expected{
        "3 200001 refused | รหัสนี้เป็นของบุคลากรกลุ่มอื่น",
        "4 1234567 refused | รหัส ยาวเกิน 6 ตัวอักษร",
        "5 100001 refused | ชื่อ-สกุล ยาวเกิน 50 ตัวอักษร",
        "6 100002 change name:Anna O'Brien>" + thaiFifty,
        "7 - refused | ไม่มีรหัสบุคลากร",
        "8 100003 refused | ไม่พบรหัส status 999",
        "9 100020 refused | ไม่พบรหัส positionid 777",
        "10 100021 refused | ไม่พบรหัส dept D9",
        "11 100022 refused | banknumber ยาวเกิน 15 ตัวอักษร",
        "12 100004 change status:001>002 positionid:101>102 dept:D2>D1 banknumber:->123-4-56789-0",
        "13 100004 refused | รหัสซ้ำกับแถวที่ 12",
    };
    EXPECT_EQ(summary(preview), expected) << preview.dump();
    // Another group's employee is named by the file alone.
    EXPECT_EQ(preview["rows"][0]["name"], "ยึดของกลุ่มสอง");

    const std::string groupTwo = column("200001", "name").value_or("");
    auto applied = upload(visit, kApply, file);
    EXPECT_EQ(applied["applied"], 2) << applied.dump();
    EXPECT_EQ(column("100002", "name"), thaiFifty);
    EXPECT_EQ(column("100004", "banknumber"), "123-4-56789-0");
    EXPECT_EQ(column("100001", "name"), "นายสมชาย ใจดี");
    EXPECT_EQ(column("200001", "name"), groupTwo);
    EXPECT_EQ(column("200001", "groupdata"), "02");
    // No employee may have been created from a refused row with a new code.
    for (const char* refused : {"1234567", "100020", "100021", "100022"})
        EXPECT_EQ(column(refused, "name"), std::nullopt) << refused;
}

// Numbers that fail their check digit are imported as given; the preview shows each row's
// warnings and the apply a box naming the rows and the boxes.
TEST_P(PersonnelImport, WarnsOfIdentificationNumbersThatFailTheirCheck) {
    auto visit = loggedIn("user1");
    const test::Cells cells{
        {"Exported Grid"},
        {"รหัส", "บัตรประชาชน", "taxid"},
        {"100001", "1101700230075", "3100600109821"},  // the card's check digit one off
        {"100002", "1101700230074", "12345"},          // a tax number too short
        {"100003", "1101700230074", ""},               // both right (the tax number left as it is)
    };
    const std::string file = test::writtenWorkbook(cells);
    auto preview = upload(visit, kPreview, file);
    ASSERT_EQ(preview["rows"].size(), 3u) << preview.dump();
    EXPECT_EQ(preview["rows"][0]["warnings"],
              json::array({"บัตรประชาชน 1101700230075: เลขไม่ถูกต้องตามหลักเลขตรวจสอบ"}));
    EXPECT_EQ(preview["rows"][1]["warnings"],
              json::array({"เลขที่ผู้เสียภาษี 12345: เลขไม่ถูกต้องตามหลักเลขตรวจสอบ"}));
    // A row with nothing to warn of has an empty array, not a missing key. The empty tax cell is
    // not checked as a number.
    EXPECT_EQ(preview["rows"][2]["warnings"], json::array());

    auto applied = upload(visit, kApply, file);
    // All three rows are written: a failed check digit warns but does not refuse.
    EXPECT_EQ(applied["applied"], 3) << applied.dump();
    EXPECT_EQ(column("100001", "idcard"), "1101700230075");
    EXPECT_EQ(column("100002", "taxid"), "12345");
    // One box holds the count and the warnings: a second would take the first one's place.
    const auto boxes = test::boxesIn(applied);
    ASSERT_EQ(boxes.size(), 1u) << applied.dump();
    EXPECT_EQ(boxes[0].first, "warning");
    EXPECT_EQ(boxes[0].second,
              "นำเข้าข้อมูลบุคลากรแล้ว 3\r\n"
              "แถวที่ 3 (100001) บัตรประชาชน 1101700230075: เลขไม่ถูกต้องตามหลักเลขตรวจสอบ\r\n"
              "แถวที่ 4 (100002) เลขที่ผู้เสียภาษี 12345: เลขไม่ถูกต้องตามหลักเลขตรวจสอบ\r\n"
              "บันทึกข้อมูลแล้ว กรุณาตรวจสอบเลขอีกครั้ง");
}

// The tax number comes back under the export's title as under its field name.
TEST_P(PersonnelImport, TakesTheTaxNumberUnderEitherHeader) {
    auto visit = loggedIn("user1");
    // Only the preview is called, so the first round stores nothing and the second still finds the
    // old tax number null. The sheet also has no "Exported Grid" line, so the header may stand in
    // the first row.
    for (const char* header : {"taxid", "เลขที่ผู้เสียภาษี"}) {
        const test::Cells cells{{"รหัส", header}, {"100001", "3100600109821"}};
        auto preview = upload(visit, kPreview, test::writtenWorkbook(cells));
        ASSERT_EQ(preview["rows"].size(), 1u) << preview.dump();
        EXPECT_EQ(preview["rows"][0]["changes"],
                  json::array({{{"field", "taxid"}, {"from", nullptr}, {"to", "3100600109821"}}}))
            << header << preview.dump();
    }
}

TEST_P(PersonnelImport, AFileThatIsNoImportableWorkbookGetsABoxAndChangesNothing) {
    auto visit = loggedIn("user1");
    // The cases fail at different stages: the file type, the zip's contents, the sheet's XML, the
    // header row, the file size and the number of cells. The oversized file is 10485761 bytes of
    // "x", one more than 10 MB and no workbook either; that the size is the reason given shows it
    // is tested before the file type.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"text", "รหัส,ชื่อ-สกุล\n100001,x\n", "ไม่ใช่ไฟล์ Excel (.xlsx)"},
        {"a zip of something else", test::zipOf({{"word/document.xml", "<document/>"}}),
         "ไม่พบสมุดงาน Excel ในไฟล์"},
        {"a broken sheet", test::handMadeWorkbook("<row><c><v>1</row>"),
         "ไฟล์เสียหาย อ่านส่วน xl/worksheets/people.xml"},
        {"no code column", test::writtenWorkbook({{"Exported Grid"}, {"ชื่อ-สกุล"}, {"นาย ก"}}),
         "ไม่พบแถวหัวคอลัมน์ที่มีรหัสบุคลากร"},
        {"too big", std::string(10 * 1024 * 1024 + 1, 'x'), "ไฟล์ใหญ่เกิน 10 MB"},
        {"a row of millions of empty cells", test::millionsOfEmptyCells(),
         "ไฟล์มีข้อมูลเกิน 1000000 เซลล์"},
    };
    const std::string before = employees();
    // Preview and apply must refuse a file with the same box, so nobody is shown a preview for a
    // file that the apply would turn away.
    for (const auto& c : cases)
        for (const char* path : {kPreview, kApply}) {
            auto answer = upload(visit, path, c.bytes);
            EXPECT_EQ(test::boxesIn(answer),
                      (std::vector<std::pair<std::string, std::string>>{
                          {"warning", std::string("ไฟล์ไม่ถูกต้อง: ") + c.reason}}))
                << c.what << " " << path;
            EXPECT_EQ(answer["failed"], true) << c.what;
            // The key is missing altogether, so a reader of the answer must look at "failed"
            // before using the rows.
            EXPECT_FALSE(answer.contains("rows")) << c.what;
        }
    EXPECT_EQ(employees(), before);
    // A successful apply writes an "Import Data" line to the log; a refused file must not leave
    // one.
    EXPECT_EQ(logText().find("Import Data"), std::string::npos);
    // The server goes on reading workbooks.
    auto fine = upload(visit, kPreview, test::writtenWorkbook({{"รหัส"}, {"100001"}}));
    EXPECT_EQ(summary(fine), std::vector<std::string>{"2 100001 same"}) << fine.dump();
}

TEST_P(PersonnelImport, WhileTwoImportsRunAThirdIsAskedToTryAgainLater) {
    if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "the bound does not touch the database";
    auto visit = loggedIn("user1");
    const std::string file = test::writtenWorkbook({{"รหัส", "ชื่อ-สกุล"}, {"100001", "ใหม่"}});
    const std::string before = employees();
    {
        // The server runs in the test's own process, so these two passes come from the same gate
        // its import enters and take up its slots. The upload is therefore answered after the
        // gate's wait has run out. The passes are given back at the end of this block, which has
        // to come before the next upload.
        auto first = bulk::importGate().enter(), second = bulk::importGate().enter();
        ASSERT_TRUE(first && second);
        auto answer = upload(visit, kApply, file);
        EXPECT_EQ(test::boxesIn(answer), (std::vector<std::pair<std::string, std::string>>{
                                             {"warning", "กำลังนำเข้าข้อมูลอยู่ กรุณารอสักครู่แล้วลองใหม่"}}));
        EXPECT_EQ(answer["failed"], true);
        EXPECT_EQ(employees(), before);
    }
    // The same file goes through once the slots are free, which shows that the refusal came from
    // the gate and not from the workbook.
    auto applied = upload(visit, kApply, file);
    EXPECT_EQ(applied["applied"], 1) << applied.dump();
}

TEST_P(PersonnelImport, ADatabaseErrorHalfWayLeavesEveryRowAsItWas) {
    auto& c = database.connection();
    if (GetParam() == db::Engine::SQLite) {
        // In SQLite, RAISE(ABORT) undoes just the failing statement and keeps the transaction's
        // earlier writes. The rows before it are therefore restored only if the import itself
        // rolls back.
        c.execute(
            "CREATE TRIGGER refuse_boom BEFORE UPDATE ON employees WHEN NEW.name = 'BOOM' "
            "BEGIN SELECT RAISE(ABORT, 'boom refused'); END");
    } else {
        // PostgreSQL needs the trigger's body as a function. RETURN NEW lets the other updates
        // through; a null from a BEFORE row trigger would silently skip them.
        c.execute(
            "CREATE OR REPLACE FUNCTION refuse_boom() RETURNS trigger AS $$ BEGIN "
            "IF NEW.name = 'BOOM' THEN RAISE EXCEPTION 'boom refused'; END IF; RETURN NEW; "
            "END $$ LANGUAGE plpgsql");
        c.execute(
            "CREATE TRIGGER refuse_boom BEFORE UPDATE ON employees FOR EACH ROW "
            "EXECUTE FUNCTION refuse_boom()");
    }
    auto visit = loggedIn("user1");
    // The failing row stands last, after a changed employee and a new one, so that an import
    // working down the sheet already has an update and an insert to undo. The trigger watches
    // updates alone, so the insert of 100010 does not set it off.
    const std::string file = test::writtenWorkbook({{"Exported Grid"},
                                                    {"รหัส", "ชื่อ-สกุล"},
                                                    {"100001", "เปลี่ยนก่อน"},
                                                    {"100010", "คนใหม่"},
                                                    {"100002", "BOOM"}});
    const std::string before = employees();
    auto answer = upload(visit, kApply, file);
    EXPECT_EQ(answer["failed"], true) << answer.dump();
    auto boxes = test::boxesIn(answer);
    ASSERT_EQ(boxes.size(), 1u) << answer.dump();
    // A database failure gives an "error" box carrying the database's own message, whereas an
    // unreadable file gives a "warning".
    EXPECT_EQ(boxes[0].first, "error");
    EXPECT_NE(boxes[0].second.find("boom refused"), std::string::npos) << boxes[0].second;
    // The snapshot covers every group and would also show a leftover 100010, so equality means
    // that neither the update nor the insert survived.
    EXPECT_EQ(employees(), before);
    EXPECT_EQ(logText().find("Import Data"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, PersonnelImport,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
