#include "support/xlsx_reader.h"

#include <zip.h>

#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <stdexcept>

namespace test {
namespace {

// The number formats every spreadsheet knows by id alone (the rest are in styles.xml).
const std::map<unsigned, std::string>& builtInFormats() {
    static const std::map<unsigned, std::string> formats{
        {0, ""},   {1, "0"},      {2, "0.00"},      {3, "#,##0"},        {4, "#,##0.00"},
        {9, "0%"}, {10, "0.00%"}, {14, "mm-dd-yy"}, {22, "m/d/yy h:mm"}, {49, "@"},
    };
    return formats;
}

pugi::xml_document parsed(const std::string& text, const std::string& name) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size()))
        throw std::runtime_error("not XML: " + name);
    return document;
}

// All <t> below a shared string or an inline string: rich text comes in runs.
std::string runsText(pugi::xml_node item) {
    std::string text;
    for (pugi::xpath_node t : item.select_nodes(".//*[local-name()='t']"))
        text += t.node().text().get();
    return text;
}

// "AB12" to row 11, column 27.
std::pair<size_t, size_t> position(std::string_view reference) {
    size_t column = 0;
    size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i)
        column = column * 26 + (reference[i] - 'A' + 1);
    size_t row = std::strtoul(std::string(reference.substr(i)).c_str(), nullptr, 10);
    if (column == 0 || row == 0)
        throw std::runtime_error("bad cell reference " + std::string(reference));
    return {row - 1, column - 1};
}

}  // namespace

struct XlsxFile::Zip {
    zip_t* archive = nullptr;
    ~Zip() {
        if (archive) zip_discard(archive);
    }
};

XlsxFile::XlsxFile(std::string bytes) : bytes_(std::move(bytes)), zip_(std::make_unique<Zip>()) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (source) zip_->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (source && !zip_->archive) zip_source_free(source);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    if (!zip_->archive) throw std::runtime_error("not a zip: " + why);
}

XlsxFile::~XlsxFile() = default;

std::optional<std::string> XlsxFile::part(const std::string& name) const {
    zip_stat_t info;
    if (zip_stat(zip_->archive, name.c_str(), 0, &info) != 0) return std::nullopt;
    zip_file_t* file = zip_fopen_index(zip_->archive, info.index, 0);
    if (!file) throw std::runtime_error("cannot open " + name);
    std::string text(info.size, '\0');
    zip_int64_t read = zip_fread(file, text.data(), text.size());
    zip_fclose(file);
    if (read != static_cast<zip_int64_t>(text.size())) throw std::runtime_error("short " + name);
    return text;
}

std::string XlsxFile::title() const {
    auto core = part("docProps/core.xml");
    if (!core) return {};
    auto document = parsed(*core, "docProps/core.xml");
    return document.select_node("//*[local-name()='title']").node().text().get();
}

XlsxSheet XlsxFile::sheet(int n) const {
    std::vector<std::string> shared;
    if (auto strings = part("xl/sharedStrings.xml")) {
        auto document = parsed(*strings, "xl/sharedStrings.xml");
        for (pugi::xml_node item : document.child("sst").children("si"))
            shared.push_back(runsText(item));
    }

    std::vector<std::string> styleFormats;  // by the cell's s attribute
    if (auto styles = part("xl/styles.xml")) {
        auto document = parsed(*styles, "xl/styles.xml");
        std::map<unsigned, std::string> formats = builtInFormats();
        pugi::xml_node sheetStyles = document.child("styleSheet");
        for (pugi::xml_node format : sheetStyles.child("numFmts").children("numFmt"))
            formats[format.attribute("numFmtId").as_uint()] =
                format.attribute("formatCode").value();
        for (pugi::xml_node xf : sheetStyles.child("cellXfs").children("xf")) {
            auto found = formats.find(xf.attribute("numFmtId").as_uint());
            styleFormats.push_back(found == formats.end() ? "?" : found->second);
        }
    }

    std::string name = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
    auto text = part(name);
    if (!text) throw std::runtime_error("no " + name);
    auto document = parsed(*text, name);
    pugi::xml_node worksheet = document.child("worksheet");

    XlsxSheet sheet;
    for (pugi::xml_node column : worksheet.child("cols").children("col")) {
        size_t last = column.attribute("max").as_uint();
        if (sheet.columnWidths.size() < last) sheet.columnWidths.resize(last);
        for (size_t c = column.attribute("min").as_uint(); c >= 1 && c <= last; ++c)
            sheet.columnWidths[c - 1] = column.attribute("width").as_double();
    }
    for (pugi::xml_node xmlRow : worksheet.child("sheetData").children("row"))
        for (pugi::xml_node c : xmlRow.children("c")) {
            auto [row, column] = position(c.attribute("r").value());
            XlsxCell cell;
            std::string type = c.attribute("t").value();
            std::string value = c.child("v").text().get();
            cell.formula = c.child("f").text().get();
            if (type == "s") {
                cell.text = shared.at(std::stoul(value));
            } else if (type == "inlineStr") {
                cell.text = runsText(c.child("is"));
            } else if (type == "str") {
                cell.text = value;
            } else if (type == "b") {
                cell.type = XlsxCell::Type::Boolean;
                cell.text = value;
                cell.number = value == "1" ? 1 : 0;
            } else if (type == "e") {
                cell.type = XlsxCell::Type::Error;
                cell.text = value;
            } else {
                cell.type = XlsxCell::Type::Number;
                cell.text = value;
                cell.number = std::strtod(value.c_str(), nullptr);
            }
            if (auto style = c.attribute("s"); style && style.as_uint() < styleFormats.size())
                cell.numberFormat = styleFormats[style.as_uint()];
            if (sheet.rows.size() <= row) sheet.rows.resize(row + 1);
            auto& cells = sheet.rows[row];
            if (cells.size() <= column) cells.resize(column + 1);
            cells[column] = std::move(cell);
        }
    return sheet;
}

const XlsxCell* XlsxSheet::cell(size_t row, size_t column) const {
    if (row >= rows.size() || column >= rows[row].size() || !rows[row][column]) return nullptr;
    return &*rows[row][column];
}

std::vector<std::string> XlsxSheet::texts(size_t row) const {
    std::vector<std::string> result;
    if (row >= rows.size()) return result;
    for (const auto& cell : rows[row]) result.push_back(cell ? cell->text : "");
    return result;
}

}  // namespace test
