/*
 * Turns a workbook's bytes into the rows of its first worksheet. The workbook part gives the first
 * sheet's relationship id, the relationships part turns that id into a part name, and the shared
 * strings are loaded before the sheet because its cells refer to them by index. One TextBudget is
 * spent by both the shared strings and the cells.
 */
#include "bulk/xlsx_reader.h"

#include "bulk/xlsx_archive.h"
#include "bulk/xlsx_sheet.h"
#include "bulk/xlsx_strings.h"
#include "bulk/xlsx_texts.h"

namespace bulk {
namespace {

using Token = XmlScanner::Token;

// The r:id of the workbook's first sheet ("" when it has none); nothing when it lists no sheet.
std::optional<std::string> firstSheetId(XmlScanner& xml) {
    bool inSheets = false, sheetsSeen = false;
    for (Token token; (token = xml.next()) != Token::Done;) {
        if (token == Token::End && xml.depth() == 2) inSheets = false;
        if (token != Token::Start) continue;
        if (xml.depth() == 2 && !sheetsSeen && xml.name() == "sheets") inSheets = sheetsSeen = true;
        if (xml.depth() != 3 || !inSheets || xml.name() != "sheet") continue;
        std::string id;
        // The prefix before :id is the file's own choice, so rel:id is taken as well as r:id; a
        // bare :id is not.
        for (const auto& a : xml.attributes())
            if (a.name == "r:id" || (a.name.ends_with(":id") && a.name.size() > 3))
                id = XmlScanner::decoded(a.raw, true);
        return id;
    }
    return std::nullopt;
}

// The target of the relationship `id`; "" when there is none.
std::string relationTarget(XmlScanner& xml, const std::string& id) {
    for (Token token; (token = xml.next()) != Token::Done;)
        if (token == Token::Start && xml.depth() == 2 && xml.attribute("Id") == id)
            return xml.attribute("Target").value_or("");
    return "";
}

// "xl/worksheets/sheet1.xml" for the workbook's first sheet, as its relationships name it.
std::string firstSheetPart(const XlsxArchive& zip) {
    std::optional<std::string> id;
    if (!zip.scan("xl/workbook.xml", [&](XmlScanner& xml) { id = firstSheetId(xml); }))
        throw XlsxError(xlsxTexts::kNoWorkbook);
    if (!id) throw XlsxError(xlsxTexts::kNoSheet);
    std::string target;
    // An empty or unmatched id leaves the target empty, and the usual part name is tried instead.
    if (!id->empty())
        zip.scan("xl/_rels/workbook.xml.rels",
                 [&](XmlScanner& xml) { target = relationTarget(xml, *id); });
    if (target.empty()) return "xl/worksheets/sheet1.xml";
    // A leading slash counts from the zip's root, anything else from xl/:
    // /xl/worksheets/sheet2.xml and worksheets/sheet2.xml both give xl/worksheets/sheet2.xml.
    if (target.starts_with("/")) return target.substr(1);
    return "xl/" + target;
}

}  // namespace

std::vector<SheetRow> readFirstSheet(std::string_view bytes, const SheetLimits& limits) {
    XlsxArchive zip(bytes, limits.maxPartBytes);
    const std::string name = firstSheetPart(zip);
    TextBudget budget(limits.maxTextBytes);
    SharedStrings shared;
    // The result is ignored since a workbook may have no shared strings; the table then stays
    // empty and a cell that points into it is refused.
    zip.scan("xl/sharedStrings.xml",
             [&](XmlScanner& xml) { shared = readSharedStrings(xml, limits.maxCells, budget); });
    std::vector<SheetRow> rows;
    SheetReader sheet(shared, limits, budget);
    if (!zip.scan(name, [&](XmlScanner& xml) { rows = sheet.read(xml); }))
        throw XlsxError(xlsxTexts::kNoSheet);
    return rows;
}

}  // namespace bulk
