#include "bulk/xlsx_reader.h"

#include <zip.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>

namespace bulk {
namespace {

namespace texts {
const char* kNotAZip = "ไม่ใช่ไฟล์ Excel (.xlsx)";
const char* kNoWorkbook = "ไม่พบสมุดงาน Excel ในไฟล์";
const char* kNoSheet = "ไม่พบแผ่นงานในไฟล์";
const char* kBroken = "ไฟล์เสียหาย อ่านส่วน ";
const char* kPartTooBig = "ข้อมูลในไฟล์ใหญ่เกินไป";
const char* kTooManyRows = "ไฟล์มีข้อมูลเกิน ";
const char* kRows = " แถว";
const char* kBadReference = "ตำแหน่งเซลล์ไม่ถูกต้อง ";
}  // namespace texts

struct ZipDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

class Archive {
  public:
    Archive(std::string_view bytes, size_t maxPartBytes) : maxPartBytes_(maxPartBytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source)
            archive_.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
        if (source && !archive_) zip_source_free(source);
        zip_error_fini(&error);
        if (!archive_) throw XlsxError(texts::kNotAZip);
    }

    // The part's bytes; nothing when the zip does not hold it.
    std::optional<std::string> part(const std::string& name) const {
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat(archive_.get(), name.c_str(), 0, &info) != 0) return std::nullopt;
        if (!(info.valid & ZIP_STAT_SIZE)) throw XlsxError(texts::kBroken + name);
        if (info.size > maxPartBytes_) throw XlsxError(texts::kPartTooBig);
        zip_file_t* file = zip_fopen_index(archive_.get(), info.index, 0);
        if (!file) throw XlsxError(texts::kBroken + name);
        std::string text(info.size, '\0');
        zip_int64_t read = zip_fread(file, text.data(), text.size());
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(text.size())) throw XlsxError(texts::kBroken + name);
        return text;
    }

  private:
    std::unique_ptr<zip_t, ZipDeleter> archive_;
    size_t maxPartBytes_;
};

pugi::xml_document parsed(const std::string& text, const std::string& name) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(),
                              pugi::parse_default | pugi::parse_ws_pcdata))
        throw XlsxError(texts::kBroken + name);
    return document;
}

// Element names without their namespace prefix: writers differ in the prefixes they use.
std::string_view localName(pugi::xml_node node) {
    std::string_view name = node.name();
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node c : node.children())
        if (localName(c) == name) return c;
    return {};
}

template <class Each>
void eachChild(pugi::xml_node node, std::string_view name, Each each) {
    for (pugi::xml_node c : node.children())
        if (localName(c) == name) each(c);
}

// The text of a shared or inline string: plain <t>, or rich text in runs <r><t>; phonetic
// hints (<rPh>) are not part of it.
std::string stringItem(pugi::xml_node item) {
    std::string text;
    for (pugi::xml_node c : item.children()) {
        if (localName(c) == "t") text += c.text().get();
        if (localName(c) == "r") text += child(c, "t").text().get();
    }
    return text;
}

// "xl/worksheets/sheet1.xml" for the workbook's first sheet, as its relationships name it.
std::string firstSheetPart(const Archive& zip) {
    auto workbook = zip.part("xl/workbook.xml");
    if (!workbook) throw XlsxError(texts::kNoWorkbook);
    auto document = parsed(*workbook, "xl/workbook.xml");
    pugi::xml_node sheet = child(child(document.document_element(), "sheets"), "sheet");
    if (!sheet) throw XlsxError(texts::kNoSheet);
    std::string id;
    for (pugi::xml_attribute a : sheet.attributes()) {
        std::string_view name = a.name();
        if (name == "r:id" || (name.ends_with(":id") && name.size() > 3)) id = a.value();
    }
    auto relations = zip.part("xl/_rels/workbook.xml.rels");
    if (!id.empty() && relations) {
        auto rels = parsed(*relations, "xl/_rels/workbook.xml.rels");
        for (pugi::xml_node r : rels.document_element().children()) {
            if (r.attribute("Id").value() != id) continue;
            std::string target = r.attribute("Target").value();
            if (target.starts_with("/")) return target.substr(1);
            return "xl/" + target;
        }
    }
    return "xl/worksheets/sheet1.xml";
}

std::vector<std::string> sharedStrings(const Archive& zip) {
    std::vector<std::string> strings;
    auto part = zip.part("xl/sharedStrings.xml");
    if (!part) return strings;
    auto document = parsed(*part, "xl/sharedStrings.xml");
    eachChild(document.document_element(), "si",
              [&](pugi::xml_node item) { strings.push_back(stringItem(item)); });
    return strings;
}

// "AB12" to column 27 and row 12 (both from 1); the row is 0 when the reference has none.
std::optional<std::pair<size_t, size_t>> columnAndRow(std::string_view reference) {
    size_t column = 0, row = 0, i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        column = column * 26 + (reference[i] - 'A' + 1);
        if (column > 16384) return std::nullopt;
    }
    for (; i < reference.size() && reference[i] >= '0' && reference[i] <= '9'; ++i) {
        row = row * 10 + (reference[i] - '0');
        if (row > 1048576) return std::nullopt;
    }
    if (column == 0 || i != reference.size()) return std::nullopt;
    return std::pair{column, row};
}

// Spreadsheets keep long whole numbers (an id card number typed as a number) in exponent form.
std::string numberText(const std::string& stored) {
    if (stored.find_first_of("eE") == std::string::npos) return stored;
    char* end = nullptr;
    double value = std::strtod(stored.c_str(), &end);
    if (end != stored.c_str() + stored.size() || !std::isfinite(value)) return stored;
    if (value != std::floor(value) || std::fabs(value) >= 1e15) return stored;
    return std::to_string(static_cast<long long>(value));
}

std::string cellText(pugi::xml_node cell, const std::vector<std::string>& shared) {
    std::string_view type = cell.attribute("t").value();
    std::string value = child(cell, "v").text().get();
    if (type == "s") {
        char* end = nullptr;
        unsigned long index = std::strtoul(value.c_str(), &end, 10);
        if (value.empty() || *end || index >= shared.size())
            throw XlsxError(std::string(texts::kBroken) + "xl/sharedStrings.xml");
        return shared[index];
    }
    if (type == "inlineStr") return stringItem(child(cell, "is"));
    if (type == "n" || type.empty()) return numberText(value);
    return value;  // str (a formula's text), b, e
}

}  // namespace

std::vector<SheetRow> readFirstSheet(std::string_view bytes, const SheetLimits& limits) {
    Archive zip(bytes, limits.maxPartBytes);
    const std::string name = firstSheetPart(zip);
    const std::vector<std::string> shared = sharedStrings(zip);
    auto part = zip.part(name);
    if (!part) throw XlsxError(texts::kNoSheet);
    auto document = parsed(*part, name);
    pugi::xml_node data = child(document.document_element(), "sheetData");

    // Rows may come out of order and without their numbers; each takes the next one then.
    std::map<size_t, SheetRow> rows;
    size_t lastRow = 0;
    eachChild(data, "row", [&](pugi::xml_node xmlRow) {
        size_t number = xmlRow.attribute("r").as_ullong();
        if (number == 0) number = lastRow + 1;
        lastRow = number;
        size_t lastColumn = 0;
        eachChild(xmlRow, "c", [&](pugi::xml_node c) {
            size_t column = lastColumn + 1;
            if (pugi::xml_attribute r = c.attribute("r")) {
                auto place = columnAndRow(r.value());
                if (!place || (place->second != 0 && place->second != number))
                    throw XlsxError(texts::kBadReference + std::string(r.value()));
                column = place->first;
            }
            lastColumn = column;
            if (column > limits.maxColumns) return;
            std::string text = cellText(c, shared);
            if (text.empty()) return;
            auto [found, added] = rows.try_emplace(number);
            if (added && rows.size() > limits.maxRows)
                throw XlsxError(texts::kTooManyRows + std::to_string(limits.maxRows) +
                                texts::kRows);
            SheetRow& row = found->second;
            row.number = number;
            if (row.cells.size() < column) row.cells.resize(column);
            row.cells[column - 1] = std::move(text);
        });
    });
    std::vector<SheetRow> out;
    out.reserve(rows.size());
    for (auto& [number, row] : rows) out.push_back(std::move(row));
    return out;
}

}  // namespace bulk
